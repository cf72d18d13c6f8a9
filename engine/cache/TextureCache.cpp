/*
 * Keeps one texture per path, so repeated requests share it. addImage checks the name, reads the
 * file, decodes it and stores the result; failures return null and are not stored, so a later call
 * tries again. addImageAsync only postpones the same work to a scheduler callback, where a whole
 * batch is loaded in order.
 */
#include "engine/cache/TextureCache.h"

#include <cstdio>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/layout/ResFileReader.h"

namespace eng {

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

std::shared_ptr<Texture> TextureCache::addImage(const std::string& path) {
    if (path.empty()) return nullptr;
    if (auto it = _textures.find(path); it != _textures.end()) return it->second;
    // The format is settled from the path before any file is read.
    auto format = Image::formatOf(path);
    if (!format) {
        log::warn("TextureCache: not a PNG or JPEG file name: " + path);
        return nullptr;
    }
    auto bytes = ResFileReader::read(path);
    if (!bytes) {
        log::warn("TextureCache: no file " + path);
        return nullptr;
    }
    auto tex = Texture::createWithFileData(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()), *format);
    if (!tex) {
        log::warn("TextureCache: not a picture: " + path);
        return nullptr;
    }
    tex->setPath(path);
    _textures[path] = tex;
    return tex;
}

void TextureCache::addImageAsync(const std::string& path, AsyncCallback done) {
    // Only the first request of a batch schedules the callback; later ones join the waiting list.
    if (_pending.empty())
        Director::instance().getScheduler().scheduleNextFrame([](float) { instance().processAsync(); });
    _pending.emplace_back(path, std::move(done));
}

void TextureCache::processAsync() {
    if (_pending.empty()) return;
    // The batch is moved out first, because a callback may call addImageAsync again. That request
    // then finds an empty list and schedules its own run instead of changing the list being
    // walked.
    auto pending = std::move(_pending);
    // A moved-from vector has no guaranteed contents, and the empty test above depends on it.
    _pending.clear();
    for (auto& [path, done] : pending) {
        auto tex = addImage(path);
        // The callback also runs after a failed load, with a null texture.
        if (done) done(tex);
    }
}

void TextureCache::addTexture(const std::string& key, std::shared_ptr<Texture> texture) {
    if (key.empty() || !texture) return;
    // A texture that already has a path keeps it, even under another key.
    if (texture->getPath().empty()) texture->setPath(key);
    _textures[key] = std::move(texture);
}

std::shared_ptr<Texture> TextureCache::getTextureForKey(const std::string& key) const {
    auto it = _textures.find(key);
    return it == _textures.end() ? nullptr : it->second;
}

bool TextureCache::removeTextureForKey(const std::string& key) { return _textures.erase(key) > 0; }

void TextureCache::removeTexture(const std::shared_ptr<Texture>& texture) {
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second == texture) {
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeUnusedTextures() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        // Textures held by a sprite frame or anything else have a higher count and stay.
        if (it->second.use_count() == 1) {
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() { _textures.clear(); }

std::string TextureCache::getCachedTextureInfo() const {
    std::string out;
    std::size_t total = 0;
    char line[64];
    for (const auto& [key, tex] : _textures) {
        // One is subtracted for the cache's own reference, so rc=0 marks what removeUnusedTextures
        // would drop. The key is added outside the fixed buffer, so a long path is not cut.
        std::snprintf(line, sizeof line, "\" rc=%ld id=%dx%d %zu KB\n", static_cast<long>(tex.use_count() - 1),
                      tex->getPixelsWide(), tex->getPixelsHigh(), tex->bytesUsed() / 1024);
        out += "\"" + key + line;
        // Sums bytes rather than the rounded KB: 1500 bytes show as 1 KB but count in full.
        total += tex->bytesUsed();
    }
    std::snprintf(line, sizeof line, "TextureCache: %zu textures, %.2f MB\n", _textures.size(),
                  static_cast<double>(total) / (1024.0 * 1024.0));
    out += line;
    return out;
}

}  // namespace eng
