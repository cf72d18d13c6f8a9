#pragma once
// Builds node trees from layout files (docs/layout-format.md). A layout is named as callers
// write it ("platfrom/scene/LoadScene", optionally with ".json" or ".csb") and read through
// the search paths; parsed files are kept, so building a row layout many times reads it once.
// A file that cannot be read, parsed or built gives a result with the reason, never a crash.
#include <memory>
#include <string>
#include <string_view>

#include "engine/layout/LayoutParser.h"
#include "engine/layout/TimelinePlayer.h"
#include "engine/scene/Node.h"

namespace eng {

struct LayoutLoadResult {
    std::shared_ptr<Node> node;                // the root; null on failure
    std::shared_ptr<TimelinePlayer> timeline;  // a fresh timeline when the file has one (not running)
    std::string error;                         // with the file name
    explicit operator bool() const { return node != nullptr; }
};

class LayoutLoader {
public:
    // One load builds at most this many nodes: includes placed several times multiply, and a
    // few small files could otherwise ask for millions.
    static constexpr int kMaxNodes = 10000;

    static LayoutLoadResult load(const std::string& name);
    // Builds from a document held in memory (tests, generated rows); `source` names it in errors.
    static LayoutLoadResult loadFromText(std::string_view text, const std::string& source = "<text>");
    // The timeline of a layout file alone, for a tree built earlier from it; null when the
    // file has no timeline or cannot be read.
    static std::shared_ptr<TimelinePlayer> createTimeline(const std::string& name);
    // The parsed file (cached by the path it was read from).
    static LayoutParseResult readFile(const std::string& name);
    static void clearCache();

    // One node of a parsed layout, with its children.
    static LayoutLoadResult build(const LayoutFile& file);
};

}  // namespace eng
