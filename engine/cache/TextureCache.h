#pragma once
// Textures by path, shared. A texture on screen is held by its sprites as well, so
// removing it here (or removeUnusedTextures) never frees a picture that is still drawn:
// it only stops the cache from handing it out again.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture.h"

namespace eng {

class TextureCache {
public:
    static TextureCache& instance();

    // Loads through the resource reader (search paths) on first use; nullptr when the file
    // is missing or is no picture (logged once per call).
    std::shared_ptr<Texture> addImage(const std::string& path);
    // The same, answering on the next frame (through the director's scheduler; processAsync
    // answers everything pending at once).
    using AsyncCallback = std::function<void(std::shared_ptr<Texture>)>;
    void addImageAsync(const std::string& path, AsyncCallback done);
    void processAsync();
    // Registers a texture made elsewhere (downloaded pictures, render targets) under a key.
    void addTexture(const std::string& key, std::shared_ptr<Texture> texture);

    std::shared_ptr<Texture> getTextureForKey(const std::string& key) const;
    bool removeTextureForKey(const std::string& key);
    void removeTexture(const std::shared_ptr<Texture>& texture);
    // Drops every texture that nothing but the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();

    // One line per texture, sorted by key: "key" rc=<holders besides the cache> id=<w>x<h> <KB> KB,
    // then a total line.
    std::string getCachedTextureInfo() const;
    std::size_t size() const { return _textures.size(); }

private:
    TextureCache() = default;
    std::map<std::string, std::shared_ptr<Texture>> _textures;
    std::vector<std::pair<std::string, AsyncCallback>> _pending;
};

}  // namespace eng
