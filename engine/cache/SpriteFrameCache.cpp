/*
 * Loads atlas descriptions into one map of frames by name, and remembers which names each
 * description brought. The file overloads end in addSpriteFramesWithText, which parses, finds the
 * texture, checks the frames and only then stores them. The second map serves to remove an atlas
 * as a whole and to tell whether it is still complete. Removing a frame drops only the cache's
 * reference, so sprites that hold it are not affected.
 */
#include "engine/cache/SpriteFrameCache.h"

#include "engine/cache/AtlasParser.h"
#include "engine/cache/TextureCache.h"
#include "engine/core/Log.h"
#include "engine/layout/ResFileReader.h"

namespace eng {

SpriteFrameCache& SpriteFrameCache::instance() {
    static SpriteFrameCache cache;
    return cache;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    // The typed null picks the texture overload; it means the description decides the texture.
    return addSpriteFramesWithFile(plist, std::shared_ptr<Texture>());
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& texturePath) {
    if (texturePath.empty()) return addSpriteFramesWithFile(plist);
    auto tex = TextureCache::instance().addImage(texturePath);
    if (!tex) {
        log::warn("SpriteFrameCache: no texture " + texturePath + " for " + plist);
        return false;
    }
    return addSpriteFramesWithFile(plist, tex);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, std::shared_ptr<Texture> texture) {
    // A complete atlas is not read again, and a texture passed with the call is then left unused.
    if (isSpriteFramesWithFileLoaded(plist)) return true;
    auto text = ResFileReader::read(plist);
    if (!text) {
        log::warn("SpriteFrameCache: no atlas description " + plist);
        return false;
    }
    return addSpriteFramesWithText(*text, plist, std::move(texture));
}

bool SpriteFrameCache::addSpriteFramesWithText(const std::string& text, const std::string& plist,
                                               std::shared_ptr<Texture> texture) {
    AtlasParseResult parsed = AtlasParser::parse(text, plist);
    if (!parsed.atlas) {
        log::warn("SpriteFrameCache: " + parsed.error);
        return false;
    }
    // A texture given by the caller wins over the one the description names.
    if (!texture) texture = TextureCache::instance().addImage(parsed.atlas->texture);
    if (!texture) {
        log::warn("SpriteFrameCache: no texture " + parsed.atlas->texture + " for " + plist);
        return false;
    }
    // All frames are checked before the first is stored, so a refused atlas leaves the cached
    // frames as they were. Touching the edge is allowed: in a texture 128 wide, x 100 with width
    // 28 fits, and width 29 does not.
    for (const auto& f : parsed.atlas->frames) {
        if (f.rect.maxX() > texture->getPixelsWide() || f.rect.maxY() > texture->getPixelsHigh()) {
            log::warn("SpriteFrameCache: " + plist + ": frame \"" + f.name + "\" lies outside its texture");
            return false;
        }
    }
    // Creates the entry even when the atlas has no frames, so an empty atlas also counts as
    // loaded.
    auto& names = _framesOfFile[plist];
    for (const auto& f : parsed.atlas->frames) {
        auto frame = SpriteFrame::create(texture, f.rect, f.offset, f.sourceSize);
        frame->setName(f.name);
        // A frame already cached under this name is replaced, whichever atlas it came from.
        _frames[f.name] = frame;
        names.insert(f.name);
    }
    return true;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    // Frames removed one by one (or as unused) make the atlas count as not loaded again.
    auto it = _framesOfFile.find(plist);
    if (it == _framesOfFile.end()) return false;
    // A single missing name is enough, so the next add reads the description again and restores
    // the whole set.
    for (const auto& name : it->second)
        if (!_frames.count(name)) return false;
    return true;
}

void SpriteFrameCache::addSpriteFrame(std::shared_ptr<SpriteFrame> frame, const std::string& name) {
    if (!frame || name.empty()) return;
    // A frame registered under a second name keeps its first one.
    if (frame->getName().empty()) frame->setName(name);
    _frames[name] = std::move(frame);
}

std::shared_ptr<SpriteFrame> SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = _frames.find(name);
    return it == _frames.end() ? nullptr : it->second;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { _frames.erase(name); }

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto it = _framesOfFile.find(plist);
    if (it == _framesOfFile.end()) return;
    for (const auto& name : it->second) _frames.erase(name);
    _framesOfFile.erase(it);
}

void SpriteFrameCache::removeSpriteFramesFromTexture(const std::shared_ptr<Texture>& texture) {
    for (auto it = _frames.begin(); it != _frames.end();) {
        // Compares the texture object, not its path or contents.
        if (it->second->getTexture() == texture) {
            it = _frames.erase(it);
        } else {
            ++it;
        }
    }
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = _frames.begin(); it != _frames.end();) {
        // Only the map still holds this frame. The atlas keeps the name in its list, which is how
        // the loss is noticed later.
        if (it->second.use_count() == 1) {
            it = _frames.erase(it);
        } else {
            ++it;
        }
    }
}

void SpriteFrameCache::removeSpriteFrames() {
    _frames.clear();
    // Cleared together with the frames; otherwise an atlas without frames would still count as
    // loaded.
    _framesOfFile.clear();
}

}  // namespace eng
