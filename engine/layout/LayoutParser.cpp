/*
 * Turns JSON text into a LayoutFile whose node types and key values have been checked. parse hands
 * the document to parseValue, which reads the node tree first and the timeline second, because
 * track targets are looked up in the finished tree. A node's shared keys and those of its
 * LayoutKind are checked before their values are read; the kind's own keys are kept in props and
 * come out through the typed getters of LayoutNodeData. The first Fault ends the parse with its
 * place in the document, and no partial file is returned.
 */
#include "engine/layout/LayoutParser.h"

#include <algorithm>
#include <limits>
#include <map>
#include <utility>
#include <vector>

#include "engine/layout/LayoutKinds.h"
#include "engine/platform/Json.h"

namespace eng {

namespace {

// Helpers return this in an optional, where nullopt means success. The text already names the
// place, so callers pass it up unchanged.
struct Fault {
    std::string text;
};

// The size is tested before the elements, since indexing past the end of a const JSON array is
// undefined. Callers rely on a true result to read v[0] and v[1] as floats.
bool isPair(const Value& v) { return v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number(); }

// A true result lets callers read each part as a byte without loss: [255, 128, 0] passes, while
// [256, 0, 0] and a list of four do not.
bool isColor(const Value& v) {
    if (!v.is_array() || v.size() != 3) return false;
    for (const Value& c : v)
        if (!json::isIntegerIn(c, 0, 255)) return false;
    return true;
}

bool isImage(const Value& v) {
    if (v.is_string()) return true;
    if (!v.is_object()) return false;
    bool file = v.contains("file") && v["file"].is_string();
    bool frame = v.contains("frame") && v["frame"].is_string();
    // Equal flags mean that neither or both were given. {"frame": "a.png", "plist": "b.plist"}
    // passes, an empty object does not.
    if (file == frame) return false;  // exactly one of them
    return !v.contains("plist") || v["plist"].is_string();
}

// Each phrase completes "must be" in checkKey. A new KeyKind needs a phrase here and a case in
// matches; without them its fault would read "?" and no value would match it.
const char* kindName(KeyKind k) {
    switch (k) {
        case KeyKind::Text: return "a text";
        case KeyKind::Number: return "a number";
        case KeyKind::Integer: return "an integer";
        case KeyKind::Bool: return "true or false";
        case KeyKind::Vec2: return "a pair [x, y]";
        case KeyKind::Color: return "a colour [r, g, b] of 0..255";
        case KeyKind::Rect: return "a rectangle [x, y, w, h]";
        case KeyKind::Image: return "an image (a file text, {\"file\"} or {\"frame\"})";
        case KeyKind::ScaleValue: return "a number or a pair";
        case KeyKind::Enum: return "one of the listed words";
    }
    return "?";
}

bool matches(const KeySpec& spec, const Value& v) {
    switch (spec.kind) {
        case KeyKind::Text: return v.is_string();
        case KeyKind::Number: return v.is_number();
        case KeyKind::Integer: return json::isInt(v);
        case KeyKind::Bool: return v.is_boolean();
        case KeyKind::Vec2: return isPair(v);
        case KeyKind::Color: return isColor(v);
        case KeyKind::Rect:
            if (!v.is_array() || v.size() != 4) return false;
            for (const Value& c : v)
                if (!c.is_number()) return false;
            return true;
        case KeyKind::Image: return isImage(v);
        case KeyKind::ScaleValue: return v.is_number() || isPair(v);
        // Words are compared exactly, case included, so a spec with an empty choice list accepts
        // nothing.
        case KeyKind::Enum:
            if (!v.is_string()) return false;
            for (const std::string& c : spec.choices)
                if (c == v.get<std::string>()) return true;
            return false;
    }
    return false;
}

// An absent key is no fault here, which is what makes a key optional; the reader then uses its
// default. Required keys, such as "type" and the "file" of an Include, have their own tests in
// parseNode.
std::optional<Fault> checkKey(const Value& obj, const KeySpec& spec, const std::string& where) {
    auto it = obj.find(spec.key);
    if (it == obj.end()) return std::nullopt;
    if (matches(spec, *it)) return std::nullopt;
    return Fault{where + ": \"" + spec.key + "\" must be " + kindName(spec.kind)};
}

// Fills out from one JSON node, then calls itself for the children. The root has depth 1, so 64
// levels pass and level 65 is refused. On a fault out stays partly filled, and parseValue then
// drops the whole file.
std::optional<Fault> parseNode(const Value& obj, const std::string& where, int depth, LayoutNodeData& out) {
    // Each level is a call here: a hostile file must not run the stack out.
    if (depth > LayoutParser::kMaxNesting)
        return Fault{where + ": nodes nested deeper than " + std::to_string(LayoutParser::kMaxNesting)};
    if (!obj.is_object()) return Fault{where + ": a node must be an object"};
    auto type = obj.find("type");
    if (type == obj.end() || !type->is_string()) return Fault{where + ": \"type\" (a text) is missing"};
    out.type = type->get<std::string>();
    const LayoutKind* kind = layoutKind(out.type);
    if (!kind) return Fault{where + ": unknown node type \"" + out.type + "\""};

    static const std::vector<KeySpec> common = {
        {"name", KeyKind::Text},       {"tag", KeyKind::Integer},   {"position", KeyKind::Vec2},
        {"size", KeyKind::Vec2},       {"anchor", KeyKind::Vec2},   {"scale", KeyKind::ScaleValue},
        {"rotation", KeyKind::Number}, {"visible", KeyKind::Bool},  {"opacity", KeyKind::Number},
        {"color", KeyKind::Color},     {"zOrder", KeyKind::Integer}};
    std::string here = where;
    // The name is tested for text here because its own check only comes in the loop below. Places
    // in faults then read like "root (menu).children[2] (title)".
    if (obj.contains("name") && obj["name"].is_string()) here += " (" + obj["name"].get<std::string>() + ")";
    // Both loops must stay ahead of the reads below: value() and get() throw on a wrong type, and
    // the parser promises to report faults without throwing.
    for (const KeySpec& k : common)
        if (auto f = checkKey(obj, k, here)) return f;
    for (const KeySpec& k : kind->keys)
        if (auto f = checkKey(obj, k, here)) return f;

    out.name = obj.value("name", std::string());
    out.tag = obj.value("tag", -1);
    if (obj.contains("position")) out.position = {obj["position"][0].get<float>(), obj["position"][1].get<float>()};
    if (obj.contains("size")) out.size = Size{obj["size"][0].get<float>(), obj["size"][1].get<float>()};
    if (obj.contains("anchor")) out.anchor = Vec2{obj["anchor"][0].get<float>(), obj["anchor"][1].get<float>()};
    if (obj.contains("scale")) {
        const Value& s = obj["scale"];
        // One number scales both axes, so 2 gives (2, 2), while [2, 0.5] sets them apart.
        if (s.is_number()) {
            out.scaleX = out.scaleY = s.get<float>();
        } else {
            out.scaleX = s[0].get<float>();
            out.scaleY = s[1].get<float>();
        }
    }
    out.rotation = obj.value("rotation", 0.0f);
    out.visible = obj.value("visible", true);
    if (obj.contains("opacity")) {
        float o = obj["opacity"].get<float>();
        // The clamp comes before the cast, since converting a float outside a byte's range is
        // undefined. 300 becomes 255, -5 becomes 0, and 127.9 is cut to 127.
        out.opacity = static_cast<std::uint8_t>(o < 0 ? 0 : (o > 255 ? 255 : o));
    }
    if (obj.contains("color")) {
        const Value& c = obj["color"];
        out.color = {c[0].get<std::uint8_t>(), c[1].get<std::uint8_t>(), c[2].get<std::uint8_t>()};
    }
    out.zOrder = obj.value("zOrder", 0);
    // Only keys listed by the kind are copied. A key that neither list knows is ignored without a
    // fault, so a new key must be added to the kind's table before a builder can see it.
    for (const KeySpec& k : kind->keys)
        if (obj.contains(k.key)) out.props[k.key] = obj[k.key];
    if (kind->include && !out.props.contains("file")) return Fault{here + ": an Include needs \"file\""};

    if (auto kids = obj.find("children"); kids != obj.end()) {
        if (!kids->is_array()) return Fault{here + ": \"children\" must be a list"};
        // Sized once before the recursion, so the reference to out.children[i] stays valid while
        // that child's subtree is filled.
        out.children.resize(kids->size());
        for (std::size_t i = 0; i < kids->size(); ++i)
            if (auto f = parseNode((*kids)[i], here + ".children[" + std::to_string(i) + "]", depth + 1,
                                   out.children[i]))
                return f;
    }
    return std::nullopt;
}

// Expects a tree that parseNode has accepted: its types are all known by then, so the result of
// layoutKind can be used without a null test.
bool hasInclude(const LayoutNodeData& n) {
    if (layoutKind(n.type)->include) return true;
    for (const auto& c : n.children)
        if (hasInclude(c)) return true;
    return false;
}

// An unknown name gives nullopt, which parseTimeline turns into a fault. A new property needs an
// entry here, a case in keyValue and a case in TimelinePlayer::apply.
std::optional<TimelineProperty> propertyOf(const std::string& s) {
    static const std::map<std::string, TimelineProperty, std::less<>> m = {
        {"position", TimelineProperty::Position}, {"scale", TimelineProperty::Scale},
        {"rotation", TimelineProperty::Rotation}, {"opacity", TimelineProperty::Opacity},
        {"color", TimelineProperty::Color},       {"visible", TimelineProperty::Visible},
        {"image", TimelineProperty::Image}};
    auto it = m.find(s);
    if (it == m.end()) return std::nullopt;
    return it->second;
}

// The spelling must match exactly, case included: "easeIn" is found, "easein" gives nullopt.
std::optional<TimelineEase> easeOf(const std::string& s) {
    static const std::map<std::string, TimelineEase, std::less<>> m = {{"linear", TimelineEase::Linear},
                                                                       {"step", TimelineEase::Step},
                                                                       {"easeIn", TimelineEase::EaseIn},
                                                                       {"easeOut", TimelineEase::EaseOut},
                                                                       {"easeInOut", TimelineEase::EaseInOut}};
    auto it = m.find(s);
    if (it == m.end()) return std::nullopt;
    return it->second;
}

// Expects a value that passed isImage, as it reads "frame" without a test once "file" is absent. A
// plain text and {"file"} give the same reference; a frame without "plist" gets an empty one.
ImageRef imageOf(const Value& v) {
    ImageRef r;
    if (v.is_string()) {
        r.path = v.get<std::string>();
    } else if (v.contains("file")) {
        r.path = v["file"].get<std::string>();
    } else {
        r.path = v["frame"].get<std::string>();
        r.isFrame = true;
        r.plist = v.value("plist", std::string());
    }
    return r;
}

// Reads one key frame's value for the track's property.
std::optional<Fault> keyValue(TimelineProperty p, const Value& v, TimelineKey& key, const std::string& where) {
    // The property decides which part of the key is filled: v for numbers, on for visibility,
    // image for images. The other parts keep their defaults, so whoever reads the key has to go by
    // the track's property, as the player does.
    switch (p) {
        case TimelineProperty::Position:
            if (!isPair(v)) return Fault{where + ": a position key needs [x, y]"};
            key.v[0] = v[0].get<float>();
            key.v[1] = v[1].get<float>();
            return std::nullopt;
        case TimelineProperty::Scale:
            if (v.is_number()) {
                key.v[0] = key.v[1] = v.get<float>();
            } else if (isPair(v)) {
                key.v[0] = v[0].get<float>();
                key.v[1] = v[1].get<float>();
            } else {
                return Fault{where + ": a scale key needs a number or [sx, sy]"};
            }
            return std::nullopt;
        case TimelineProperty::Rotation:
        case TimelineProperty::Opacity:
            if (!v.is_number()) return Fault{where + ": this key needs a number"};
            // The range of an opacity is not checked here; the player converts the value to a byte
            // when it applies the key.
            key.v[0] = v.get<float>();
            return std::nullopt;
        case TimelineProperty::Color:
            if (!isColor(v)) return Fault{where + ": a colour key needs [r, g, b]"};
            for (int i = 0; i < 3; ++i) key.v[i] = v[i].get<float>();
            return std::nullopt;
        case TimelineProperty::Visible:
            if (!v.is_boolean()) return Fault{where + ": a visible key needs true or false"};
            key.on = v.get<bool>();
            return std::nullopt;
        case TimelineProperty::Image:
            if (!isImage(v)) return Fault{where + ": an image key needs an image"};
            key.image = imageOf(v);
            return std::nullopt;
    }
    return std::nullopt;
}

// root must be fully parsed, since the track targets are searched in it and hasInclude relies on
// its checked types. The duration is read first because the frames of animations, events and
// tracks are all measured against it.
std::optional<Fault> parseTimeline(const Value& obj, const LayoutNodeData& root, TimelineData& out) {
    const std::string where = "timeline";
    if (!obj.is_object()) return Fault{where + ": must be an object"};
    if (!obj.contains("duration") || !json::isIntegerIn(obj["duration"], 0, std::numeric_limits<int>::max()))
        return Fault{where + ": \"duration\" (a frame number) is missing"};
    out.duration = obj["duration"].get<int>();
    if (obj.contains("fps")) {
        if (!obj["fps"].is_number() || obj["fps"].get<float>() <= 0) return Fault{where + ": \"fps\" must be above 0"};
        out.fps = obj["fps"].get<float>();
    }
    // Both ends count: with a duration of 60, frames 0 and 60 pass and 61 fails. A duration of 0
    // leaves frame 0 alone.
    auto frameOk = [&](const Value& f) { return json::isIntegerIn(f, 0, out.duration); };
    if (auto a = obj.find("animations"); a != obj.end()) {
        if (!a->is_array()) return Fault{where + ": \"animations\" must be a list"};
        for (std::size_t i = 0; i < a->size(); ++i) {
            const Value& e = (*a)[i];
            std::string at = where + ".animations[" + std::to_string(i) + "]";
            // The order of the tests matters: each key is known to be present before it is
            // indexed, and both frames are known to be integers before they are compared. start
            // may equal end, which gives a range of one frame.
            if (!e.is_object() || !e.contains("name") || !e["name"].is_string() || !e.contains("start") ||
                !e.contains("end") || !frameOk(e["start"]) || !frameOk(e["end"]) ||
                e["end"].get<int>() < e["start"].get<int>())
                return Fault{at + ": needs \"name\" and frames \"start\" <= \"end\" within the duration"};
            out.animations.push_back({e["name"].get<std::string>(), e["start"].get<int>(), e["end"].get<int>()});
        }
    }
    if (auto ev = obj.find("events"); ev != obj.end()) {
        if (!ev->is_array()) return Fault{where + ": \"events\" must be a list"};
        for (std::size_t i = 0; i < ev->size(); ++i) {
            const Value& e = (*ev)[i];
            if (!e.is_object() || !e.contains("frame") || !frameOk(e["frame"]) || !e.contains("name") ||
                !e["name"].is_string())
                return Fault{where + ".events[" + std::to_string(i) +
                             "]: needs \"frame\" within the duration and \"name\""};
            out.events.push_back({e["frame"].get<int>(), e["name"].get<std::string>()});
        }
        // The document may list events in any order. The stable sort keeps those on the same frame
        // in the order they were written.
        std::stable_sort(out.events.begin(), out.events.end(),
                         [](const TimelineEvent& a, const TimelineEvent& b) { return a.frame < b.frame; });
    }
    if (auto tr = obj.find("tracks"); tr != obj.end()) {
        if (!tr->is_array()) return Fault{where + ": \"tracks\" must be a list"};
        for (std::size_t i = 0; i < tr->size(); ++i) {
            const Value& t = (*tr)[i];
            std::string at = where + ".tracks[" + std::to_string(i) + "]";
            if (!t.is_object()) return Fault{at + ": must be an object"};
            TimelineTrack track;
            if (t.contains("target")) {
                if (!t["target"].is_string()) return Fault{at + ": \"target\" must be a text"};
                track.target = t["target"].get<std::string>();
            }
            // Nodes inside an Include are only known once built; those names are checked then.
            if (!LayoutParser::findTarget(root, track.target) && !hasInclude(root))
                return Fault{at + ": no node \"" + track.target + "\" in the layout"};
            // A "property" that is not a text is treated like an unknown one, so both end in the
            // same fault.
            auto prop = t.contains("property") && t["property"].is_string()
                            ? propertyOf(t["property"].get<std::string>())
                            : std::nullopt;
            if (!prop) return Fault{at + ": unknown or missing \"property\""};
            track.property = *prop;
            if (!t.contains("frames") || !t["frames"].is_array() || t["frames"].empty())
                return Fault{at + ": \"frames\" must be a non-empty list"};
            // Starting at -1 lets frame 0 pass as the first key. Frames must rise strictly: 0, 10,
            // 10 fails at the third key, so two neighbouring keys are at least one frame apart.
            int last = -1;
            for (std::size_t k = 0; k < t["frames"].size(); ++k) {
                const Value& f = t["frames"][k];
                std::string kat = at + ".frames[" + std::to_string(k) + "]";
                if (!f.is_object() || !f.contains("frame") || !frameOk(f["frame"]) || !f.contains("value"))
                    return Fault{kat + ": needs \"frame\" within the duration and \"value\""};
                TimelineKey key;
                key.frame = f["frame"].get<int>();
                if (key.frame <= last) return Fault{kat + ": frames must ascend"};
                last = key.frame;
                if (auto fault = keyValue(track.property, f["value"], key, kat)) return fault;
                // Without "ease" the key keeps the default of TimelineKey. A value that is not a
                // text is reported as unknown.
                if (f.contains("ease")) {
                    auto e = f["ease"].is_string() ? easeOf(f["ease"].get<std::string>()) : std::nullopt;
                    if (!e) return Fault{kat + ": unknown \"ease\""};
                    key.ease = *e;
                }
                track.keys.push_back(std::move(key));
            }
            out.tracks.push_back(std::move(track));
        }
    }
    return std::nullopt;
}

Vec2 pairOf(const Value& v) { return {v[0].get<float>(), v[1].get<float>()}; }

}  // namespace

// The typed getters share one rule: a missing key or a value of another type gives the default, so
// a builder can ask for an optional key without testing first. The type is tested before get(),
// which would throw on a mismatch.
std::string LayoutNodeData::text(const char* key, std::string def) const {
    auto it = props.find(key);
    return it != props.end() && it->is_string() ? it->get<std::string>() : def;
}
float LayoutNodeData::number(const char* key, float def) const {
    auto it = props.find(key);
    return it != props.end() && it->is_number() ? it->get<float>() : def;
}
int LayoutNodeData::integer(const char* key, int def) const {
    auto it = props.find(key);
    return it != props.end() && json::isInt(*it) ? it->get<int>() : def;
}
bool LayoutNodeData::flag(const char* key, bool def) const {
    auto it = props.find(key);
    return it != props.end() && it->is_boolean() ? it->get<bool>() : def;
}
Vec2 LayoutNodeData::vec2(const char* key, Vec2 def) const {
    auto it = props.find(key);
    return it != props.end() && isPair(*it) ? pairOf(*it) : def;
}
// Takes the same [x, y] form as vec2 and returns it as a Size, so [120, 40] gives {120, 40}.
Size LayoutNodeData::size2(const char* key, Size def) const {
    auto it = props.find(key);
    if (it == props.end() || !isPair(*it)) return def;
    Vec2 p = pairOf(*it);
    return {p.x, p.y};
}
Color3B LayoutNodeData::color3(const char* key, Color3B def) const {
    auto it = props.find(key);
    if (it == props.end() || !isColor(*it)) return def;
    return {(*it)[0].get<std::uint8_t>(), (*it)[1].get<std::uint8_t>(), (*it)[2].get<std::uint8_t>()};
}
Rect LayoutNodeData::rect(const char* key, Rect def) const {
    auto it = props.find(key);
    if (it == props.end() || !it->is_array() || it->size() != 4) return def;
    return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(), (*it)[3].get<float>()};
}
// There is no default argument here: a missing or malformed image gives a default-constructed
// ImageRef.
ImageRef LayoutNodeData::image(const char* key) const {
    auto it = props.find(key);
    if (it == props.end() || !isImage(*it)) return {};
    return imageOf(*it);
}

LayoutParseResult LayoutParser::parse(std::string_view text) {
    // The last two arguments mean no callback and no exceptions. Bad text then yields a discarded
    // value, which is tested before anything else touches it.
    Value doc = Value::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) return {nullptr, "not valid JSON"};
    return parseValue(doc);
}

LayoutParseResult LayoutParser::parseValue(const Value& doc) {
    if (!doc.is_object()) return {nullptr, "the document must be an object"};
    // A document without "version" is accepted. The number is compared as a double so that 1 and
    // 1.0 pass and 1.5 fails; read as an integer, 1.5 would be cut to 1 and pass.
    if (doc.contains("version") && (!doc["version"].is_number() || doc["version"].get<double>() != 1))
        return {nullptr, "unsupported \"version\""};
    if (!doc.contains("root")) return {nullptr, "\"root\" is missing"};
    // Filled through a non-const pointer here but handed out as const, because the loader's cache
    // and the timeline players share the same object.
    auto file = std::make_shared<LayoutFile>();
    if (auto f = parseNode(doc["root"], "root", 1, file->root)) return {nullptr, f->text};
    if (doc.contains("timeline")) {
        file->timeline.emplace();
        if (auto f = parseTimeline(doc["timeline"], file->root, *file->timeline)) return {nullptr, f->text};
    }
    return {std::move(file), {}};
}

bool LayoutParser::isKnownType(std::string_view type) { return layoutKind(type) != nullptr; }

// The result points into root's tree, so it is valid only while that tree lives and its child
// lists are unchanged. The root's own name is not compared.
const LayoutNodeData* LayoutParser::findTarget(const LayoutNodeData& root, std::string_view target) {
    if (target.empty()) return &root;
    if (target.find('/') != std::string_view::npos) {
        const LayoutNodeData* at = &root;
        std::size_t start = 0;
        while (at && start <= target.size()) {
            // For "menu/ok" the first pass ends at 4 and takes "menu", then start becomes 5. The
            // second finds no slash, so end becomes the size, 7; "ok" is taken and the loop stops.
            std::size_t end = target.find('/', start);
            if (end == std::string_view::npos) end = target.size();
            std::string_view part = target.substr(start, end - start);
            const LayoutNodeData* next = nullptr;
            // Only direct children count, and the first of that name is final. With two children
            // named "row", "row/icon" is searched in the first alone.
            for (const LayoutNodeData& c : at->children)
                if (c.name == part) {
                    next = &c;
                    break;
                }
            at = next;
            start = end + 1;
            if (end == target.size()) break;
        }
        return at;
    }
    for (const LayoutNodeData& c : root.children) {
        // A child is compared before its descendants, and its whole subtree is searched before the
        // next sibling, so a deep match under the first child wins over the second child itself.
        if (c.name == target) return &c;
        if (const LayoutNodeData* found = findTarget(c, target)) return found;
    }
    return nullptr;
}

}  // namespace eng
