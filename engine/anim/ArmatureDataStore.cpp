/*
 * Turns armature export documents into shared data and registers it in two maps, one by file for
 * removal and one by armature name for lookup. Adding a file reads and parses it, loads its
 * atlases, and then replaces what that file had registered before. The parse helpers work from the
 * document down to movements, key frames and parts; the first error ends the parse and travels
 * back up with the place where it arose.
 */
#include "engine/anim/ArmatureDataStore.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "engine/cache/SpriteFrameCache.h"
#include "engine/core/Log.h"
#include "engine/layout/ResFileReader.h"
#include "engine/platform/Json.h"

namespace eng {

namespace {

// A static inside the function is built at first use, so it does not depend on the order in which
// other statics are set up. While it is empty, atlases go to SpriteFrameCache.
ArmatureDataStore::AtlasLoader& atlasLoader() {
    static ArmatureDataStore::AtlasLoader loader;
    return loader;
}

// Keys are compared without the export extension, so "a/B" and "a/B.json" are one file.
std::string keyOf(const std::string& file) {
    for (const char* ext : {".json", ".ExportJson", ".exportjson", ".csb", ".xml"}) {
        std::string e(ext);
        // The size test is strict so that a name consisting of nothing but ".json" keeps its text
        // instead of becoming an empty key. The match is case-sensitive.
        if (file.size() > e.size() && file.compare(file.size() - e.size(), e.size(), e) == 0)
            return file.substr(0, file.size() - e.size());
    }
    return file;
}

ArmatureLoadResult fail(std::string why) { return {false, std::move(why)}; }

bool isPair(const Value& v) { return v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number(); }

// A plain text and {"file"} both give a file path, while {"frame"} gives a sprite frame and wins
// if both keys are present. Other shapes give nullopt, which the caller reports as an error.
std::optional<ImageRef> imageOf(const Value& v) {
    ImageRef r;
    if (v.is_string()) {
        r.path = v.get<std::string>();
    } else if (v.is_object() && v.contains("frame") && v["frame"].is_string()) {
        r.path = v["frame"].get<std::string>();
        r.isFrame = true;
        // A plist that is not a text is ignored rather than refused.
        if (v.contains("plist") && v["plist"].is_string()) r.plist = v["plist"].get<std::string>();
    } else if (v.is_object() && v.contains("file") && v["file"].is_string()) {
        r.path = v["file"].get<std::string>();
    } else {
        return std::nullopt;
    }
    return r;
}

// Absent optional keys keep the defaults of ArmaturePart; a key with the wrong type is an error.
// After a failure out may be partly filled, which does no harm because the callers drop the whole
// key frame.
ArmatureLoadResult parsePart(const Value& p, const std::string& at, ArmaturePart& out) {
    if (!p.is_object() || !p.contains("image")) return fail(at + ": a part needs \"image\"");
    auto img = imageOf(p["image"]);
    if (!img) return fail(at + ": \"image\" must be a file text, {\"file\"} or {\"frame\"}");
    out.image = *img;
    if (p.contains("position")) {
        if (!isPair(p["position"])) return fail(at + ": \"position\" must be [x, y]");
        out.position = {p["position"][0].get<float>(), p["position"][1].get<float>()};
    }
    if (p.contains("scale")) {
        const Value& s = p["scale"];
        if (s.is_number()) {
            out.scaleX = out.scaleY = s.get<float>();
        } else if (isPair(s)) {
            out.scaleX = s[0].get<float>();
            out.scaleY = s[1].get<float>();
        } else {
            return fail(at + ": \"scale\" must be a number or [sx, sy]");
        }
    }
    if (p.contains("rotation")) {
        if (!p["rotation"].is_number()) return fail(at + ": \"rotation\" must be a number");
        out.rotation = p["rotation"].get<float>();
    }
    if (p.contains("opacity")) {
        if (!p["opacity"].is_number()) return fail(at + ": \"opacity\" must be a number");
        // Clamped before the cast, because converting a float outside the byte's range is
        // undefined. 300 becomes 255, and 127.9 loses its fraction and becomes 127.
        out.opacity = static_cast<std::uint8_t>(std::clamp(p["opacity"].get<float>(), 0.0f, 255.0f));
    }
    if (p.contains("visible")) {
        if (!p["visible"].is_boolean()) return fail(at + ": \"visible\" must be true or false");
        out.visible = p["visible"].get<bool>();
    }
    return {true, {}};
}

ArmatureLoadResult parseMovement(const Value& m, const std::string& at, ArmatureMovement& out) {
    if (!m.is_object() || !m.contains("name") || !m["name"].is_string()) return fail(at + ": needs \"name\"");
    out.name = m["name"].get<std::string>();
    // The upper limit makes sure that get<int>() below cannot cut the value down.
    if (!m.contains("duration") || !json::isIntegerIn(m["duration"], 1, std::numeric_limits<int>::max()))
        return fail(at + ": \"duration\" must be a frame count of 1 or more");
    out.duration = m["duration"].get<int>();
    if (m.contains("loop")) {
        if (!m["loop"].is_boolean()) return fail(at + ": \"loop\" must be true or false");
        out.loop = m["loop"].get<bool>();
    }
    if (!m.contains("frames") || !m["frames"].is_array()) return fail(at + ": \"frames\" must be a list");
    int last = -1;
    for (std::size_t i = 0; i < m["frames"].size(); ++i) {
        const Value& f = m["frames"][i];
        std::string fat = at + ".frames[" + std::to_string(i) + "]";
        if (!f.is_object() || !f.contains("frame") || !json::isInt(f["frame"])) return fail(fat + ": needs \"frame\"");
        ArmatureKeyFrame key;
        key.frame = f["frame"].get<int>();
        // Starting last at -1 lets frame 0 through and refuses negative and repeated frames.
        // ArmaturePlayback::currentKey() needs the ascending order, as it stops at the first key
        // past the current frame. With a duration of 10, keys may lie at 0 to 9.
        if (key.frame <= last || key.frame >= out.duration)
            return fail(fat + ": frames must ascend and lie below the duration");
        last = key.frame;
        if (f.contains("parts")) {
            if (!f["parts"].is_array()) return fail(fat + ": \"parts\" must be a list");
            // Sized first so that parsePart() can fill the elements in place. A key frame without
            // "parts" stays empty and shows nothing.
            key.parts.resize(f["parts"].size());
            for (std::size_t k = 0; k < f["parts"].size(); ++k)
                if (auto r = parsePart(f["parts"][k], fat + ".parts[" + std::to_string(k) + "]", key.parts[k]); !r)
                    return r;
        }
        out.frames.push_back(std::move(key));
    }
    if (m.contains("events")) {
        if (!m["events"].is_array()) return fail(at + ": \"events\" must be a list");
        for (const Value& e : m["events"]) {
            if (!e.is_object() || !e.contains("frame") || !json::isInt(e["frame"]) || !e.contains("name") ||
                !e["name"].is_string())
                return fail(at + ": an event needs \"frame\" and \"name\"");
            out.events.emplace_back(e["frame"].get<int>(), e["name"].get<std::string>());
        }
        // The document may list events in any order. A stable sort keeps those on the same frame
        // in document order, which is also the order in which playback reports them.
        std::stable_sort(out.events.begin(), out.events.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    return {true, {}};
}

}  // namespace

ArmatureDataStore& ArmatureDataStore::instance() {
    static ArmatureDataStore store;
    return store;
}

// Setting an empty function brings back loading through SpriteFrameCache.
void ArmatureDataStore::setAtlasLoader(AtlasLoader loader) { atlasLoader() = std::move(loader); }

// Finished armatures are appended as the parse goes on, so after an error out may still hold the
// earlier ones. Callers must check the result before using it.
ArmatureLoadResult ArmatureDataStore::parse(const std::string& text, std::vector<std::shared_ptr<ArmatureData>>& out) {
    // The last argument turns exceptions off; broken text gives a discarded value instead.
    Value doc = Value::parse(text, nullptr, false);
    if (doc.is_discarded()) return fail("not valid JSON");
    if (!doc.is_object() || !doc.contains("armatures") || !doc["armatures"].is_array())
        return fail("\"armatures\" (a list) is missing");
    for (std::size_t i = 0; i < doc["armatures"].size(); ++i) {
        const Value& a = doc["armatures"][i];
        std::string at = "armatures[" + std::to_string(i) + "]";
        if (!a.is_object() || !a.contains("name") || !a["name"].is_string() || a["name"].get<std::string>().empty())
            return fail(at + ": needs \"name\"");
        auto data = std::make_shared<ArmatureData>();
        data->name = a["name"].get<std::string>();
        if (a.contains("fps")) {
            // Playback multiplies time by fps: zero would hold a movement on its first frame, and
            // a negative value would run it backwards.
            if (!a["fps"].is_number() || a["fps"].get<float>() <= 0) return fail(at + ": \"fps\" must be above 0");
            data->fps = a["fps"].get<float>();
        }
        if (a.contains("size")) {
            if (!isPair(a["size"])) return fail(at + ": \"size\" must be [w, h]");
            data->size = {a["size"][0].get<float>(), a["size"][1].get<float>()};
        }
        if (a.contains("atlases")) {
            if (!a["atlases"].is_array()) return fail(at + ": \"atlases\" must be a list");
            for (const Value& p : a["atlases"]) {
                if (!p.is_string()) return fail(at + ": \"atlases\" holds plist file names");
                data->atlases.push_back(p.get<std::string>());
            }
        }
        if (!a.contains("movements") || !a["movements"].is_array()) return fail(at + ": \"movements\" must be a list");
        for (std::size_t k = 0; k < a["movements"].size(); ++k) {
            ArmatureMovement m;
            if (auto r = parseMovement(a["movements"][k], at + ".movements[" + std::to_string(k) + "]", m); !r)
                return r;
            data->movements.push_back(std::move(m));
        }
        out.push_back(std::move(data));
    }
    return {true, {}};
}

ArmatureLoadResult ArmatureDataStore::addArmatureFileInfo(const std::string& exportFile) {
    return addArmatureFileInfo({}, {}, exportFile);
}

ArmatureLoadResult ArmatureDataStore::addArmatureFileInfo(const std::string& image, const std::string& plist,
                                                          const std::string& exportFile) {
    auto found = ResFileReader::readAny(exportFile);
    if (!found) {
        log::warn("armature export not found: " + exportFile);
        return fail("cannot read " + exportFile);
    }
    std::vector<std::shared_ptr<ArmatureData>> armatures;
    // Parsing into a local list before the store is touched means that a bad reload leaves the
    // armatures registered earlier in place.
    if (auto r = parse(found->text, armatures); !r) {
        log::warn("armature export " + found->path + ": " + r.error);
        return fail(found->path + ": " + r.error);
    }
    auto loadAtlas = [](const std::string& p, const std::string& img) {
        // A loader that has been set takes over completely, so it is also called for atlases that
        // the cache already holds.
        if (atlasLoader()) {
            atlasLoader()(p, img);
            return;
        }
        auto& frames = SpriteFrameCache::instance();
        if (frames.isSpriteFramesWithFileLoaded(p)) return;
        if (img.empty()) {
            frames.addSpriteFramesWithFile(p);
        } else {
            frames.addSpriteFramesWithFile(p, img);
        }
    };
    if (!plist.empty()) loadAtlas(plist, image);
    for (const auto& a : armatures)
        for (const std::string& atlas : a->atlases) loadAtlas(atlas, {});
    std::string key = keyOf(exportFile);
    removeArmatureFileInfo(key);
    // The entry is created even when the document lists no armatures, so hasFile() is true for it
    // as well.
    Entry& entry = _files[key];
    for (auto& a : armatures) {
        entry.armatures.push_back(a);
        // The newest registration of a name wins, whether the earlier one came from another file
        // or from this document.
        _armatures[a->name] = std::move(a);
    }
    return {true, {}};
}

void ArmatureDataStore::removeArmatureFileInfo(const std::string& exportFile) {
    auto it = _files.find(keyOf(exportFile));
    // An unknown file is no error, which lets addArmatureFileInfo() call this on a first load too.
    if (it == _files.end()) return;
    // Only what this file registered: a later file may have taken over a name.
    for (const auto& a : it->second.armatures) {
        auto at = _armatures.find(a->name);
        // Compared by pointer, not by name: if files A and B both registered "hero", with B later,
        // removing A leaves B's data in place.
        if (at != _armatures.end() && at->second == a) _armatures.erase(at);
    }
    _files.erase(it);
}

// Gives null for an unknown name. The caller shares ownership, so the data stays valid after its
// file is removed.
std::shared_ptr<const ArmatureData> ArmatureDataStore::getArmatureData(const std::string& name) const {
    auto it = _armatures.find(name);
    return it == _armatures.end() ? nullptr : it->second;
}

bool ArmatureDataStore::hasFile(const std::string& exportFile) const { return _files.count(keyOf(exportFile)) > 0; }

// Atlases loaded for these files stay in the sprite frame cache.
void ArmatureDataStore::clear() {
    _files.clear();
    _armatures.clear();
}

}  // namespace eng
