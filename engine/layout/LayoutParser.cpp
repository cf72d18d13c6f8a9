#include "engine/layout/LayoutParser.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

namespace eng {

namespace {

enum class Kind { Text, Number, Integer, Bool, Vec2, Color, Rect, Image, ScaleValue, Enum };

struct KeySpec {
    const char* key;
    Kind kind;
    std::vector<std::string> choices = {};
};

using Schema = std::vector<KeySpec>;

const Schema& widgetKeys() {
    static const Schema s = {
        {"touchEnabled", Kind::Bool}, {"swallowTouches", Kind::Bool}, {"enabled", Kind::Bool}, {"bright", Kind::Bool}};
    return s;
}

Schema join(std::initializer_list<const Schema*> parts) {
    Schema out;
    for (const Schema* p : parts) out.insert(out.end(), p->begin(), p->end());
    return out;
}

const std::map<std::string, Schema, std::less<>>& schemas() {
    static const std::map<std::string, Schema, std::less<>> all = [] {
        const Schema none;
        const Schema scale9 = {{"scale9", Kind::Bool}, {"capInsets", Kind::Rect}};
        const Schema textField = {
            {"text", Kind::Text},     {"placeholder", Kind::Text}, {"placeholderColor", Kind::Color},
            {"font", Kind::Text},     {"fontSize", Kind::Number},  {"maxLength", Kind::Integer},
            {"password", Kind::Bool}, {"passwordChar", Kind::Text}};
        const Schema panel = {{"backgroundColor", Kind::Color},
                              {"backgroundOpacity", Kind::Number},
                              {"backgroundImage", Kind::Image},
                              {"clipping", Kind::Bool}};
        const Schema scroll = {{"direction", Kind::Enum, {"vertical", "horizontal", "both"}},
                               {"innerSize", Kind::Vec2},
                               {"bounce", Kind::Bool},
                               {"scrollBar", Kind::Bool}};
        const Schema list = {
            {"itemsMargin", Kind::Number},
            {"gravity", Kind::Enum, {"left", "right", "centerHorizontal", "top", "bottom", "centerVertical"}}};
        const Schema page = {{"direction", Kind::Enum, {"horizontal", "vertical"}}};
        const Schema& w = widgetKeys();

        std::map<std::string, Schema, std::less<>> m;
        m["Node"] = none;
        m["Sprite"] = {{"image", Kind::Image}, {"flipX", Kind::Bool}, {"flipY", Kind::Bool}};
        m["ImageView"] = join({&w, &scale9});
        m["ImageView"].push_back({"image", Kind::Image});
        m["Button"] = join({&w, &scale9});
        for (KeySpec k :
             {KeySpec{"normal", Kind::Image}, KeySpec{"pressed", Kind::Image}, KeySpec{"disabled", Kind::Image},
              KeySpec{"title", Kind::Text}, KeySpec{"titleColor", Kind::Color}, KeySpec{"titleFontSize", Kind::Number},
              KeySpec{"titleFont", Kind::Text}, KeySpec{"pressZoom", Kind::Number}})
            m["Button"].push_back(k);
        m["Text"] = join({&w});
        for (KeySpec k : {KeySpec{"text", Kind::Text}, KeySpec{"font", Kind::Text}, KeySpec{"fontSize", Kind::Number},
                          KeySpec{"hAlign", Kind::Enum, {"left", "center", "right"}},
                          KeySpec{"vAlign", Kind::Enum, {"top", "center", "bottom"}}, KeySpec{"areaSize", Kind::Vec2},
                          KeySpec{"outlineColor", Kind::Color}, KeySpec{"outlineSize", Kind::Number}})
            m["Text"].push_back(k);
        m["TextAtlas"] = join({&w});
        for (KeySpec k :
             {KeySpec{"text", Kind::Text}, KeySpec{"charMap", Kind::Text}, KeySpec{"itemWidth", Kind::Number},
              KeySpec{"itemHeight", Kind::Number}, KeySpec{"startChar", Kind::Text}})
            m["TextAtlas"].push_back(k);
        m["LoadingBar"] = join({&w, &scale9});
        for (KeySpec k : {KeySpec{"image", Kind::Image}, KeySpec{"percent", Kind::Number},
                          KeySpec{"direction", Kind::Enum, {"left", "right"}}})
            m["LoadingBar"].push_back(k);
        m["Slider"] = join({&w});
        for (const char* k : {"bar", "progressBar", "ball", "ballPressed", "ballDisabled"})
            m["Slider"].push_back({k, Kind::Image});
        m["Slider"].push_back({"percent", Kind::Number});
        m["CheckBox"] = join({&w});
        for (const char* k : {"background", "backgroundSelected", "cross", "backgroundDisabled", "crossDisabled"})
            m["CheckBox"].push_back({k, Kind::Image});
        m["CheckBox"].push_back({"selected", Kind::Bool});
        m["TextField"] = join({&w, &textField});
        m["EditBox"] = join({&w, &textField, &scale9});
        m["EditBox"].push_back({"background", Kind::Image});
        m["Panel"] = join({&w, &panel, &scale9});
        m["Layout"] = m["Panel"];
        m["ScrollView"] = join({&w, &panel, &scale9, &scroll});
        m["ListView"] = join({&w, &panel, &scale9, &scroll, &list});
        m["PageView"] = join({&w, &panel, &scale9, &page});
        m["Armature"] = {{"armature", Kind::Text}, {"animation", Kind::Text}, {"loop", Kind::Bool}};
        m["Include"] = {{"file", Kind::Text}};
        return m;
    }();
    return all;
}

struct Fault {
    std::string text;
};

bool isPair(const Value& v) { return v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number(); }

bool isColor(const Value& v) {
    if (!v.is_array() || v.size() != 3) return false;
    for (const Value& c : v)
        if (!c.is_number_integer() || c.get<int>() < 0 || c.get<int>() > 255) return false;
    return true;
}

bool isImage(const Value& v) {
    if (v.is_string()) return true;
    if (!v.is_object()) return false;
    bool file = v.contains("file") && v["file"].is_string();
    bool frame = v.contains("frame") && v["frame"].is_string();
    if (file == frame) return false;  // exactly one of them
    return !v.contains("plist") || v["plist"].is_string();
}

const char* kindName(Kind k) {
    switch (k) {
        case Kind::Text: return "a text";
        case Kind::Number: return "a number";
        case Kind::Integer: return "an integer";
        case Kind::Bool: return "true or false";
        case Kind::Vec2: return "a pair [x, y]";
        case Kind::Color: return "a colour [r, g, b] of 0..255";
        case Kind::Rect: return "a rectangle [x, y, w, h]";
        case Kind::Image: return "an image (a file text, {\"file\"} or {\"frame\"})";
        case Kind::ScaleValue: return "a number or a pair";
        case Kind::Enum: return "one of the listed words";
    }
    return "?";
}

bool matches(const KeySpec& spec, const Value& v) {
    switch (spec.kind) {
        case Kind::Text: return v.is_string();
        case Kind::Number: return v.is_number();
        case Kind::Integer: return v.is_number_integer();
        case Kind::Bool: return v.is_boolean();
        case Kind::Vec2: return isPair(v);
        case Kind::Color: return isColor(v);
        case Kind::Rect:
            if (!v.is_array() || v.size() != 4) return false;
            for (const Value& c : v)
                if (!c.is_number()) return false;
            return true;
        case Kind::Image: return isImage(v);
        case Kind::ScaleValue: return v.is_number() || isPair(v);
        case Kind::Enum:
            if (!v.is_string()) return false;
            for (const std::string& c : spec.choices)
                if (c == v.get<std::string>()) return true;
            return false;
    }
    return false;
}

std::optional<Fault> checkKey(const Value& obj, const KeySpec& spec, const std::string& where) {
    auto it = obj.find(spec.key);
    if (it == obj.end()) return std::nullopt;
    if (matches(spec, *it)) return std::nullopt;
    return Fault{where + ": \"" + spec.key + "\" must be " + kindName(spec.kind)};
}

std::optional<Fault> parseNode(const Value& obj, const std::string& where, LayoutNodeData& out) {
    if (!obj.is_object()) return Fault{where + ": a node must be an object"};
    auto type = obj.find("type");
    if (type == obj.end() || !type->is_string()) return Fault{where + ": \"type\" (a text) is missing"};
    out.type = type->get<std::string>();
    const auto& all = schemas();
    auto schema = all.find(out.type);
    if (schema == all.end()) return Fault{where + ": unknown node type \"" + out.type + "\""};

    static const Schema common = {{"name", Kind::Text},       {"tag", Kind::Integer},   {"position", Kind::Vec2},
                                  {"size", Kind::Vec2},       {"anchor", Kind::Vec2},   {"scale", Kind::ScaleValue},
                                  {"rotation", Kind::Number}, {"visible", Kind::Bool},  {"opacity", Kind::Number},
                                  {"color", Kind::Color},     {"zOrder", Kind::Integer}};
    std::string here = where;
    if (obj.contains("name") && obj["name"].is_string()) here += " (" + obj["name"].get<std::string>() + ")";
    for (const KeySpec& k : common)
        if (auto f = checkKey(obj, k, here)) return f;
    for (const KeySpec& k : schema->second)
        if (auto f = checkKey(obj, k, here)) return f;

    out.name = obj.value("name", std::string());
    out.tag = obj.value("tag", -1);
    if (obj.contains("position")) out.position = {obj["position"][0].get<float>(), obj["position"][1].get<float>()};
    if (obj.contains("size")) out.size = Size{obj["size"][0].get<float>(), obj["size"][1].get<float>()};
    if (obj.contains("anchor")) out.anchor = Vec2{obj["anchor"][0].get<float>(), obj["anchor"][1].get<float>()};
    if (obj.contains("scale")) {
        const Value& s = obj["scale"];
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
        out.opacity = static_cast<std::uint8_t>(o < 0 ? 0 : (o > 255 ? 255 : o));
    }
    if (obj.contains("color")) {
        const Value& c = obj["color"];
        out.color = {c[0].get<std::uint8_t>(), c[1].get<std::uint8_t>(), c[2].get<std::uint8_t>()};
    }
    out.zOrder = obj.value("zOrder", 0);
    for (const KeySpec& k : schema->second)
        if (obj.contains(k.key)) out.props[k.key] = obj[k.key];
    if (out.type == "Include" && !out.props.contains("file")) return Fault{here + ": an Include needs \"file\""};

    if (auto kids = obj.find("children"); kids != obj.end()) {
        if (!kids->is_array()) return Fault{here + ": \"children\" must be a list"};
        out.children.resize(kids->size());
        for (std::size_t i = 0; i < kids->size(); ++i)
            if (auto f = parseNode((*kids)[i], here + ".children[" + std::to_string(i) + "]", out.children[i]))
                return f;
    }
    return std::nullopt;
}

bool hasInclude(const LayoutNodeData& n) {
    if (n.type == "Include") return true;
    for (const auto& c : n.children)
        if (hasInclude(c)) return true;
    return false;
}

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

std::optional<Fault> parseTimeline(const Value& obj, const LayoutNodeData& root, TimelineData& out) {
    const std::string where = "timeline";
    if (!obj.is_object()) return Fault{where + ": must be an object"};
    if (!obj.contains("duration") || !obj["duration"].is_number_integer() || obj["duration"].get<int>() < 0)
        return Fault{where + ": \"duration\" (a frame number) is missing"};
    out.duration = obj["duration"].get<int>();
    if (obj.contains("fps")) {
        if (!obj["fps"].is_number() || obj["fps"].get<float>() <= 0) return Fault{where + ": \"fps\" must be above 0"};
        out.fps = obj["fps"].get<float>();
    }
    auto frameOk = [&](const Value& f) {
        return f.is_number_integer() && f.get<int>() >= 0 && f.get<int>() <= out.duration;
    };
    if (auto a = obj.find("animations"); a != obj.end()) {
        if (!a->is_array()) return Fault{where + ": \"animations\" must be a list"};
        for (std::size_t i = 0; i < a->size(); ++i) {
            const Value& e = (*a)[i];
            std::string at = where + ".animations[" + std::to_string(i) + "]";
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
            auto prop = t.contains("property") && t["property"].is_string()
                            ? propertyOf(t["property"].get<std::string>())
                            : std::nullopt;
            if (!prop) return Fault{at + ": unknown or missing \"property\""};
            track.property = *prop;
            if (!t.contains("frames") || !t["frames"].is_array() || t["frames"].empty())
                return Fault{at + ": \"frames\" must be a non-empty list"};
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

std::string LayoutNodeData::text(const char* key, std::string def) const {
    auto it = props.find(key);
    return it != props.end() && it->is_string() ? it->get<std::string>() : def;
}
float LayoutNodeData::number(const char* key, float def) const {
    auto it = props.find(key);
    return it != props.end() && it->is_number() ? it->get<float>() : def;
}
bool LayoutNodeData::flag(const char* key, bool def) const {
    auto it = props.find(key);
    return it != props.end() && it->is_boolean() ? it->get<bool>() : def;
}
Vec2 LayoutNodeData::vec2(const char* key, Vec2 def) const {
    auto it = props.find(key);
    return it != props.end() && isPair(*it) ? pairOf(*it) : def;
}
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
ImageRef LayoutNodeData::image(const char* key) const {
    auto it = props.find(key);
    if (it == props.end() || !isImage(*it)) return {};
    return imageOf(*it);
}

LayoutParseResult LayoutParser::parse(std::string_view text) {
    Value doc = Value::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) return {nullptr, "not valid JSON"};
    return parseValue(doc);
}

LayoutParseResult LayoutParser::parseValue(const Value& doc) {
    if (!doc.is_object()) return {nullptr, "the document must be an object"};
    if (doc.contains("version") && (!doc["version"].is_number() || doc["version"].get<int>() != 1))
        return {nullptr, "unsupported \"version\""};
    if (!doc.contains("root")) return {nullptr, "\"root\" is missing"};
    auto file = std::make_shared<LayoutFile>();
    if (auto f = parseNode(doc["root"], "root", file->root)) return {nullptr, f->text};
    if (doc.contains("timeline")) {
        file->timeline.emplace();
        if (auto f = parseTimeline(doc["timeline"], file->root, *file->timeline)) return {nullptr, f->text};
    }
    return {std::move(file), {}};
}

bool LayoutParser::isKnownType(std::string_view type) { return schemas().count(type) > 0; }

const LayoutNodeData* LayoutParser::findTarget(const LayoutNodeData& root, std::string_view target) {
    if (target.empty()) return &root;
    if (target.find('/') != std::string_view::npos) {
        const LayoutNodeData* at = &root;
        std::size_t start = 0;
        while (at && start <= target.size()) {
            std::size_t end = target.find('/', start);
            if (end == std::string_view::npos) end = target.size();
            std::string_view part = target.substr(start, end - start);
            const LayoutNodeData* next = nullptr;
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
        if (c.name == target) return &c;
        if (const LayoutNodeData* found = findTarget(c, target)) return found;
    }
    return nullptr;
}

}  // namespace eng
