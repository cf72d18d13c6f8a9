/*
 * Holds pictures as tightly packed RGBA bytes, four per pixel, row after row from the top, and
 * moves them to and from image files through SDL. load and decode both wrap their source in an SDL
 * stream, run the loader for the given format and convert the resulting surface to this layout.
 * Failures come back as an empty optional or false.
 */
#include "engine/render/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cctype>
#include <cstring>
#include <limits>

namespace eng {

// The cast comes first so that the size is multiplied as size_t and not as int.
Image::Image(int w, int h, Color4B fill) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4) {
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = fill.r;
        rgba[i + 1] = fill.g;
        rgba[i + 2] = fill.b;
        rgba[i + 3] = fill.a;
    }
}

Color4B Image::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    // With a width of 10, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92. The range check above
    // must come first, as the index itself is unchecked.
    const auto* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Image::set(int x, int y, Color4B c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    auto* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

namespace {

// Takes over src and frees it even when the conversion fails, so callers must not use it
// afterwards.
std::optional<Image> fromSurface(SDL_Surface* src) {
    if (!src) return std::nullopt;
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(src);
    if (!conv) return std::nullopt;
    Image img;
    img.width = conv->w;
    img.height = conv->h;
    img.rgba.resize(static_cast<size_t>(conv->w) * conv->h * 4);
    SDL_LockSurface(conv);
    for (int y = 0; y < conv->h; ++y) {
        // Copied row by row because the surface's pitch may include padding after the pixels,
        // while rgba has none.
        std::memcpy(&img.rgba[static_cast<size_t>(y) * conv->w * 4],
                    static_cast<const std::uint8_t*>(conv->pixels) + static_cast<size_t>(y) * conv->pitch,
                    static_cast<size_t>(conv->w) * 4);
    }
    SDL_UnlockSurface(conv);
    SDL_FreeSurface(conv);
    return img;
}

// The format's own loader, not IMG_Load: that one asks each loader it has whether the bytes
// are theirs. Closes the stream.
std::optional<Image> readAs(SDL_RWops* rw, ImageFormat format) {
    if (!rw) return std::nullopt;
    SDL_Surface* surface = format == ImageFormat::Png ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw);
    // The surface has its own pixels by now, so the stream can go; a failed load is a null
    // surface, which fromSurface turns into no image.
    SDL_RWclose(rw);
    return fromSurface(surface);
}

}  // namespace

std::optional<ImageFormat> Image::formatOf(std::string_view fileName) {
    auto dot = fileName.rfind('.');
    if (dot == std::string_view::npos) return std::nullopt;
    // "a.PNG" gives "png". When the last dot is in a folder name, the rest of the path becomes the
    // extension and matches nothing.
    std::string ext(fileName.substr(dot + 1));
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == "png") return ImageFormat::Png;
    if (ext == "jpg" || ext == "jpeg") return ImageFormat::Jpeg;
    return std::nullopt;
}

std::optional<Image> Image::decode(std::span<const std::uint8_t> bytes, ImageFormat format) {
    // SDL takes the size as an int, so a larger buffer is refused before the cast below could
    // change its value.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return std::nullopt;
    return readAs(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), format);
}

std::optional<Image> Image::load(const std::string& path) {
    auto format = formatOf(path);
    if (!format) return std::nullopt;
    return readAs(SDL_RWFromFile(path.c_str(), "rb"), *format);
}

bool Image::savePng(const std::string& path) const {
    if (empty()) return false;
    // The surface borrows rgba without copying it, so rgba must outlive it, and SDL_FreeSurface
    // leaves those bytes alone. The const_cast is needed because SDL takes a non-const pointer.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba.data()), width, height, 32,
                                                        width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    int rc = IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    return rc == 0;
}

}  // namespace eng
