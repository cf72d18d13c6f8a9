/*
 * Turns atlas description text into a texture path and a list of frames, without opening the
 * texture. The document is checked from the outside in: JSON object, texture name, frames object,
 * then each frame. The first problem ends the parse with a message, and the atlas is filled in
 * only at the end, so a caller never gets part of one.
 */
#include "engine/cache/AtlasParser.h"

#include "engine/platform/Value.h"

namespace eng {

namespace {

// Needs exactly n numbers. On failure, out may be partly written, so callers use it only after
// true.
bool readNumbers(const Value& v, std::size_t n, float* out) {
    if (!v.is_array() || v.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (!v[i].is_number()) return false;
        out[i] = v[i].get<float>();
    }
    return true;
}

// Keeps the final slash, so a name can be appended directly; a path without a folder gives an
// empty string.
std::string folderOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

std::string AtlasParser::defaultTexturePath(const std::string& descriptionPath) {
    auto dot = descriptionPath.rfind('.');
    auto slash = descriptionPath.rfind('/');
    // A dot before the last slash belongs to a folder, not an extension: "a.b/x" becomes
    // "a.b/x.png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return descriptionPath + ".png";
    return descriptionPath.substr(0, dot) + ".png";
}

AtlasParseResult AtlasParser::parse(const std::string& text, const std::string& descriptionPath) {
    AtlasParseResult result;
    // The false turns exceptions off; broken text comes back as a discarded value.
    Value doc = Value::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        result.error = descriptionPath + ": not a JSON object";
        return result;
    }
    AtlasData atlas;
    if (auto t = doc.find("texture"); t != doc.end()) {
        if (!t->is_string() || t->get<std::string>().empty()) {
            result.error = descriptionPath + ": \"texture\" must be a file name";
            return result;
        }
        // With the description "ui/a.plist", "x.png" becomes "ui/x.png", while "img/x.png" stays
        // as written.
        std::string name = t->get<std::string>();
        // A bare name sits beside the description, as atlas tools write it.
        atlas.texture = name.find('/') == std::string::npos ? folderOf(descriptionPath) + name : name;
    } else {
        atlas.texture = defaultTexturePath(descriptionPath);
    }
    auto frames = doc.find("frames");
    if (frames == doc.end() || !frames->is_object()) {
        result.error = descriptionPath + ": \"frames\" must be an object of named frames";
        return result;
    }
    for (auto it = frames->begin(); it != frames->end(); ++it) {
        const Value& f = it.value();
        AtlasFrameData fd;
        fd.name = it.key();
        float r[4];
        // The order matters: r is read only once readNumbers has filled it.
        if (!f.is_object() || !f.contains("rect") || !readNumbers(f["rect"], 4, r) || r[2] <= 0 || r[3] <= 0 ||
            r[0] < 0 || r[1] < 0) {
            result.error = descriptionPath + ": frame \"" + fd.name + "\" needs \"rect\": [x, y, w, h] with w, h > 0";
            return result;
        }
        fd.rect = Rect(r[0], r[1], r[2], r[3]);
        // Without a "sourceSize" the frame counts as untrimmed.
        fd.sourceSize = fd.rect.size;
        float p[2];
        if (f.contains("offset")) {
            if (!readNumbers(f["offset"], 2, p)) {
                result.error = descriptionPath + ": frame \"" + fd.name + "\" has a bad \"offset\"";
                return result;
            }
            fd.offset = {p[0], p[1]};
        }
        if (f.contains("sourceSize")) {
            // The source cannot be smaller than the part cut from it: a 30x20 rect with a source
            // of [30, 18] is refused.
            if (!readNumbers(f["sourceSize"], 2, p) || p[0] < fd.rect.size.width || p[1] < fd.rect.size.height) {
                result.error = descriptionPath + ": frame \"" + fd.name + "\" has a bad \"sourceSize\"";
                return result;
            }
            fd.sourceSize = {p[0], p[1]};
        }
        atlas.frames.push_back(std::move(fd));
    }
    result.atlas = std::move(atlas);
    return result;
}

}  // namespace eng
