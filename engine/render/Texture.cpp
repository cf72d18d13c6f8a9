/*
 * Builds textures through factories that return null for unusable input, and tells the bound
 * renderer when a texture dies. Decoded bytes and files both pass through createWithImage into
 * setImage, which sets size and pixels together. Render targets skip that path and start with a
 * size but no pixels in memory.
 */
#include "engine/render/Texture.h"

#include "engine/core/VisibleChange.h"
#include "engine/render/Renderer.h"

namespace eng {

Texture::~Texture() {
    // The renderer may keep a plain pointer to this texture, as SdlRenderer does, which would
    // dangle without this call.
    if (_binding.renderer) _binding.renderer->forgetTexture(*this);
}

std::shared_ptr<Texture> Texture::createWithImage(Image image) {
    if (image.empty()) return nullptr;
    std::shared_ptr<Texture> t(new Texture());
    t->setImage(std::move(image));
    return t;
}

std::shared_ptr<Texture> Texture::createWithFileData(std::span<const std::uint8_t> bytes, ImageFormat format) {
    auto img = Image::decode(bytes, format);
    if (!img) return nullptr;
    return createWithImage(std::move(*img));
}

std::shared_ptr<Texture> Texture::createWithFile(const std::string& path) {
    auto img = Image::load(path);
    if (!img) return nullptr;
    auto t = createWithImage(std::move(*img));
    if (t) t->setPath(path);
    return t;
}

std::shared_ptr<Texture> Texture::createRenderTarget(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    std::shared_ptr<Texture> t(new Texture());
    t->_target = true;
    t->_width = width;
    t->_height = height;
    return t;
}

void Texture::setImage(Image image) {
    _width = image.width;
    _height = image.height;
    _image = std::move(image);
    // A backend's copy carries the version it was made from, so a higher number here marks it as
    // stale.
    ++_version;
    markVisibleChange();  // every node that shows this texture changes with it
}

}  // namespace eng
