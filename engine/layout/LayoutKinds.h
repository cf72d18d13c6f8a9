#pragma once
// The node types of layout files (docs/layout-format.md, "Types") in one table. Each kind
// holds the keys of its own with the kind of value each takes (what the parser checks), the
// builder that makes its node, how its children are added, and its anchor default.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/layout/LayoutData.h"

namespace eng {

class Node;

enum class KeyKind { Text, Number, Integer, Bool, Vec2, Color, Rect, Image, ScaleValue, Enum };

struct KeySpec {
    const char* key;
    KeyKind kind;
    std::vector<std::string> choices = {};  // for Enum
};

struct LayoutKind {
    std::string type = {};
    std::vector<KeySpec> keys = {};
    Vec2 anchor = {};      // when the node names none
    bool sized = true;     // "size" sets the content size (texts and sprites size themselves)
    bool include = false;  // builds the root of another file in its place; no builder of its own
    std::function<std::shared_ptr<Node>(const LayoutNodeData&)> build = {};
    // Adds a built child; empty for a plain addChild.
    std::function<void(Node& parent, const std::shared_ptr<Node>& child, int zOrder)> attach = {};
    // Runs once the children are in; may be empty.
    std::function<void(Node& node, const LayoutNodeData&)> finish = {};
};

// The kind of a type name; null for a type the format does not know.
const LayoutKind* layoutKind(std::string_view type);

}  // namespace eng
