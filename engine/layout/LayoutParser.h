#pragma once
// Reads a layout document (docs/layout-format.md) into plain data. Every fault of the
// document is reported in the result, never thrown.
#include <memory>
#include <string>
#include <string_view>

#include "engine/layout/LayoutData.h"

namespace eng {

struct LayoutParseResult {
    std::shared_ptr<const LayoutFile> file;  // null on failure
    std::string error;                       // why, with the place in the document
    explicit operator bool() const { return file != nullptr; }
};

class LayoutParser {
public:
    // Nodes nested deeper than this are refused, as the update files' table reader does.
    static constexpr int kMaxNesting = 64;

    static LayoutParseResult parse(std::string_view text);
    static LayoutParseResult parseValue(const Value& document);

    // Node types the format knows (docs/layout-format.md, "Types").
    static bool isKnownType(std::string_view type);
    // Finds a timeline target: a "/"-separated path from the root, else the first node of
    // that name depth-first; "" is the root itself.
    static const LayoutNodeData* findTarget(const LayoutNodeData& root, std::string_view target);
};

}  // namespace eng
