#pragma once
// A picture that can be drawn. Textures keep their pixels in memory so that any backend
// can upload them (and tests can look at them); render targets live in the backend that
// drew into them and are read back on request.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/math/Geometry.h"
#include "engine/render/Image.h"

namespace eng {

class Renderer;

class Texture {
public:
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Each returns nullptr when there is nothing usable (empty image, bytes that are no picture).
    static std::shared_ptr<Texture> createWithImage(Image image);
    static std::shared_ptr<Texture> createWithFileData(std::span<const std::uint8_t> bytes, ImageFormat format);
    static std::shared_ptr<Texture> createWithFile(const std::string& path);
    // Drawn into through Renderer::beginTarget; starts fully transparent.
    static std::shared_ptr<Texture> createRenderTarget(int width, int height);

    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    Size getContentSize() const { return {static_cast<float>(_width), static_cast<float>(_height)}; }
    bool isRenderTarget() const { return _target; }

    // Pixels of a file texture; for a render target the last read-back (may be empty).
    const Image& getImage() const { return _image; }
    // Replaces the pixels (and size); backends upload the new ones at the next draw.
    void setImage(Image image);
    std::size_t bytesUsed() const { return static_cast<std::size_t>(_width) * _height * 4; }

    // The cache key or file it came from, for descriptions and draw records.
    const std::string& getPath() const { return _path; }
    void setPath(std::string path) { _path = std::move(path); }

    std::uint64_t version() const { return _version; }
    // Stores what a backend read back from a render target, without asking for a re-upload.
    void keepReadback(Image image) { _image = std::move(image); }

    // Where a backend keeps its copy. Only renderers touch this.
    struct Binding {
        Renderer* renderer = nullptr;
        void* handle = nullptr;
        std::uint64_t version = 0;
    };
    Binding& binding() const { return _binding; }

private:
    Texture() = default;
    Image _image;
    int _width = 0;
    int _height = 0;
    bool _target = false;
    std::string _path;
    std::uint64_t _version = 1;
    mutable Binding _binding;
};

}  // namespace eng
