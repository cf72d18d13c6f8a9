#pragma once
// Reads our atlas description (docs/atlas-format.md): which texture, and the named frames
// in it. A broken description is reported with a reason, never thrown.
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Geometry.h"

namespace eng {

struct AtlasFrameData {
    std::string name;
    Rect rect;  // texture pixels, origin top-left
    Vec2 offset;
    Size sourceSize;
};

struct AtlasData {
    std::string texture;  // resource path of the texture (resolved against the description's folder)
    std::vector<AtlasFrameData> frames;
};

struct AtlasParseResult {
    std::optional<AtlasData> atlas;
    std::string error;  // why atlas is empty
};

class AtlasParser {
public:
    // descriptionPath is only used to place a relative texture name and in messages.
    static AtlasParseResult parse(const std::string& text, const std::string& descriptionPath);
    // "a/b/x.plist" -> "a/b/x.png": the texture when the description names none.
    static std::string defaultTexturePath(const std::string& descriptionPath);
};

}  // namespace eng
