#pragma once
// A layout file as plain data: what the parser reads and the builder turns into nodes.
// The format is described in docs/layout-format.md.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Geometry.h"
#include "engine/platform/Value.h"

namespace eng {

// A picture: a file, or a sprite frame (optionally with the atlas that holds it).
struct ImageRef {
    std::string path;
    bool isFrame = false;
    std::string plist;
    bool empty() const { return path.empty(); }
    bool operator==(const ImageRef&) const = default;
};

struct LayoutNodeData {
    std::string type;
    std::string name;
    int tag = -1;
    Vec2 position;
    std::optional<Size> size;
    std::optional<Vec2> anchor;
    float scaleX = 1, scaleY = 1;
    float rotation = 0;
    bool visible = true;
    std::uint8_t opacity = 255;
    Color3B color;
    int zOrder = 0;
    // The type's own keys (and touchEnabled, swallowTouches, enabled, bright), already
    // checked against the type's schema, so the readers below never see a wrong type.
    Value props = Value::object();
    std::vector<LayoutNodeData> children;

    bool has(const char* key) const { return props.contains(key); }
    std::string text(const char* key, std::string def = {}) const;
    float number(const char* key, float def = 0) const;
    int integer(const char* key, int def = 0) const;  // for keys the schema holds to an int
    bool flag(const char* key, bool def = false) const;
    Vec2 vec2(const char* key, Vec2 def = {}) const;
    Size size2(const char* key, Size def = {}) const;
    Color3B color3(const char* key, Color3B def = {}) const;
    Rect rect(const char* key, Rect def = {}) const;
    ImageRef image(const char* key) const;
};

enum class TimelineProperty { Position, Scale, Rotation, Opacity, Color, Visible, Image };
enum class TimelineEase { Linear, Step, EaseIn, EaseOut, EaseInOut };

struct TimelineKey {
    int frame = 0;
    float v[3] = {0, 0, 0};  // position x,y; scale x,y; rotation; opacity; colour r,g,b
    bool on = false;         // visible
    ImageRef image;
    TimelineEase ease = TimelineEase::Linear;
};

struct TimelineTrack {
    std::string target;  // node name, "a/b" path from the root, or "" for the root
    TimelineProperty property = TimelineProperty::Position;
    std::vector<TimelineKey> keys;
};

struct TimelineAnimation {
    std::string name;
    int start = 0, end = 0;
};

struct TimelineEvent {
    int frame = 0;
    std::string name;
};

struct TimelineData {
    int duration = 0;
    float fps = 60;
    std::vector<TimelineAnimation> animations;
    std::vector<TimelineEvent> events;  // ascending by frame
    std::vector<TimelineTrack> tracks;
};

struct LayoutFile {
    LayoutNodeData root;
    std::optional<TimelineData> timeline;
};

}  // namespace eng
