#pragma once
// Lays out and rasterises styled text with SDL_ttf: runs of (font, size, colour, bold,
// underline), wrapped at a width, aligned in a box. Glyphs the run's font lacks are taken
// from the fallback font (the CJK font has no Latin letters, the Latin one no CJK).
// Used by Label and RichText.
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Geometry.h"
#include "engine/render/Image.h"

namespace eng {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

struct TextRun {
    std::string text;      // UTF-8; "\n" breaks the line
    std::string fontFile;  // resource path; empty or unreadable: the default font
    float fontSize = 20;
    Color4B color;
    bool bold = false;
    bool underline = false;
};

struct TextLayoutOptions {
    float maxLineWidth = 0;  // 0: lines break only at "\n"
    Size dimensions;         // fixed box (0 in a direction: fit the text)
    TextHAlignment hAlign = TextHAlignment::Left;
    TextVAlignment vAlign = TextVAlignment::Top;
};

struct TextLayoutResult {
    Image image;  // box-sized, text in its run colours on transparent
    Size size;    // the box: dimensions where given, else the measured text
    int lines = 0;
};

class TextLayout {
public:
    static constexpr const char* kDefaultFont = "font/ccyt.TTF";
    static constexpr const char* kFallbackFont = "font/DejaVuSans.ttf";

    // measureOnly skips the pixels (image stays empty).
    static TextLayoutResult layout(const std::vector<TextRun>& runs, const TextLayoutOptions& options,
                                   bool measureOnly = false);
    // True when the font file can be read and opened.
    static bool isFontAvailable(const std::string& fontFile);
    // Frees the opened fonts (tests switching search paths).
    static void releaseFonts();
};

}  // namespace eng
