#pragma once
// A plain RGBA8 picture in memory, row 0 at the top. What textures are made from,
// what a renderer reads back, and what is written to PNG files.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Geometry.h"

namespace eng {

// The picture formats the engine reads.
enum class ImageFormat { Png, Jpeg };

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes

    Image() = default;
    Image(int w, int h, Color4B fill = {0, 0, 0, 0});

    bool empty() const { return width <= 0 || height <= 0; }
    Color4B at(int x, int y) const;
    void set(int x, int y, Color4B c);

    // The format a file name gives by its extension (".png", ".jpg", ".jpeg", in any case);
    // nothing for any other name. Pictures come from outside (updates, web addresses), so
    // the bytes are decoded only as that format and never sniffed for another one.
    static std::optional<ImageFormat> formatOf(std::string_view fileName);
    // nullopt when the bytes are not a picture of that format.
    static std::optional<Image> decode(std::span<const std::uint8_t> bytes, ImageFormat format);
    // By the format the path names; nullopt for any other name.
    static std::optional<Image> load(const std::string& path);
    // False when the file cannot be written (missing folder, no permission).
    bool savePng(const std::string& path) const;
};

}  // namespace eng
