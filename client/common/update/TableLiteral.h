#pragma once
// Reads the update server's data files: the word "return" followed by one table literal of
// texts, numbers, booleans and nested tables. They are read as data, never run.
//
//   table   = "{" [ entry { ("," | ";") entry } [ "," | ";" ] ] "}"
//   entry   = name "=" value | "[" text "]" "=" value | value
//   value   = text | number | "true" | "false" | table
//
// A table of positional entries only becomes a list; any keyed entry makes it a record, in
// which positional entries are keyed "1", "2", ... An empty table is an empty record.
// Integers stay integers; a fraction makes a decimal. "--" starts a comment to the line's end.
#include <string>
#include <string_view>

#include "engine/platform/Value.h"

struct TableLiteralResult {
    bool ok = false;
    eng::Value value;
    std::string error;  // "line L, column C: what" when not ok
    explicit operator bool() const { return ok; }
};

class TableLiteral {
public:
    static TableLiteralResult read(std::string_view text);

    // Deeper nesting than this is refused rather than risking the stack on a hostile body.
    static constexpr int MAX_DEPTH = 64;
};
