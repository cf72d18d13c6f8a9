/*
 * Turns styled runs into one image in three passes: the text is cut into pieces of one font each,
 * the pieces are placed on lines, and the lines are drawn into the box. Fonts come from one cache
 * shared by all calls, which stays filled until releaseFonts. Pieces hold plain pointers into that
 * cache, so it must not be emptied while a layout is running. A piece names its run by index,
 * through which colour and underline are looked up when drawing.
 */
#include "engine/render/TextLayout.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>

#include "engine/core/Log.h"
#include "engine/layout/ResFileReader.h"

#include "engine/core/Utf8.h"

namespace eng {

namespace {

struct Fonts {
    // SDL_RWFromConstMem does not copy, so an open font keeps reading from these bytes: an entry
    // must outlive every font opened from it. All sizes of one path share the entry.
    std::map<std::string, std::shared_ptr<std::string>> bytes;  // fonts read from the package
    std::map<std::string, bool> missing;                        // logged once
    // Also holds null for a path that failed, so the file is not tried again for that key until
    // closeAll.
    std::map<std::tuple<std::string, int, bool>, TTF_Font*> open;

    ~Fonts() { closeAll(); }
    void closeAll() {
        // Fonts are closed before their bytes are dropped, since SDL_ttf may still read from the
        // memory of an open font.
        for (auto& [k, f] : open)
            if (f) TTF_CloseFont(f);
        open.clear();
        bytes.clear();
        missing.clear();
    }

    // Size and boldness belong to the key because both are state of the TTF_Font itself: bold set
    // on a shared font would change the plain text too.
    TTF_Font* get(const std::string& path, int size, bool bold) {
        auto key = std::make_tuple(path, size, bold);
        if (auto it = open.find(key); it != open.end()) return it->second;
        if (!TTF_WasInit() && TTF_Init() != 0) {
            log::error(std::string("TextLayout: SDL_ttf: ") + TTF_GetError());
            return nullptr;
        }
        auto& data = bytes[path];
        if (!data) {
            auto read = ResFileReader::read(path);
            if (!read) {
                if (!missing[path]) log::warn("TextLayout: no font " + path);
                missing[path] = true;
                bytes.erase(path);
                return open[key] = nullptr;
            }
            data = std::make_shared<std::string>(std::move(*read));
        }
        // The argument 1 hands the stream to SDL_ttf, which closes it with the font or when
        // opening fails; the bytes stay with the cache.
        SDL_RWops* rw = SDL_RWFromConstMem(data->data(), static_cast<int>(data->size()));
        TTF_Font* f = rw ? TTF_OpenFontRW(rw, 1, size) : nullptr;
        if (!f) {
            if (!missing[path]) log::warn("TextLayout: not a font: " + path);
            missing[path] = true;
        } else if (bold) {
            TTF_SetFontStyle(f, TTF_STYLE_BOLD);
        }
        return open[key] = f;
    }
};

Fonts& fonts() {
    static Fonts f;
    return f;
}

// Next code point of UTF-8 text; malformed bytes come out as U+FFFD, one byte each.
char32_t nextCodePoint(const std::string& s, size_t& i) {
    // Needs i < s.size(). The high bits of the first byte give the length: 0xE4 >> 4 is 0xE, so
    // three bytes.
    auto c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    // A sequence cut off by the end of the text also moves on by just one byte, so the caller's
    // loop ends and the bytes after it are looked at afresh.
    if (len == 0 || i + len > s.size()) {
        ++i;
        return 0xFFFD;
    }
    // The mask keeps the payload bits of the first byte, and each later byte adds six. E4 B8 AD:
    // 0x4, then 0x138, then 0x4E2D.
    char32_t cp = len == 1 ? c : c & (0x7F >> len);
    for (int k = 1; k < len; ++k) {
        auto cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += len;
    return cp;
}

// A Word piece can gather many characters, while the other kinds hold one each; Newline carries no
// text.
enum class Kind { Word, Space, Wide, Newline };

// Ideographs, kana, hangul and full-width forms may break anywhere.
bool isWide(char32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFFEF) || cp >= 0x20000;
}

struct Piece {
    int run = 0;
    TTF_Font* font = nullptr;
    std::string text;
    Kind kind = Kind::Word;
    float width = 0;
};

// width is kept equal to the sum of the pieces' widths while lines are filled; ascent and height
// are set once all pieces are placed.
struct Line {
    std::vector<Piece> pieces;
    float width = 0;
    int ascent = 0;
    int height = 0;
};

float measure(TTF_Font* f, const std::string& text) {
    int w = 0, h = 0;
    if (f && !text.empty()) TTF_SizeUTF8(f, text.c_str(), &w, &h);
    return static_cast<float>(w);
}

// Straight-alpha "over" of an RGBA32 surface onto the image at (x, y).
void composite(Image& dst, SDL_Surface* src, int x, int y) {
    // RGBA32 means the byte order R, G, B, A on every platform, so p[3] below is the alpha.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0);
    if (!s) return;
    SDL_LockSurface(s);
    for (int sy = 0; sy < s->h; ++sy) {
        int dy = y + sy;
        if (dy < 0 || dy >= dst.height) continue;
        const auto* row = static_cast<const std::uint8_t*>(s->pixels) + static_cast<size_t>(sy) * s->pitch;
        for (int sx = 0; sx < s->w; ++sx) {
            int dx = x + sx;
            if (dx < 0 || dx >= dst.width) continue;
            const std::uint8_t* p = row + sx * 4;
            float sa = p[3] / 255.0f;
            // Besides saving work, this keeps oa above zero for the division below.
            if (sa <= 0) continue;
            std::uint8_t* d = &dst.rgba[(static_cast<size_t>(dy) * dst.width + dx) * 4];
            float da = d[3] / 255.0f;
            // Example: 200 at half alpha over 100 at half alpha gives oa = 0.75 and (100 + 25) /
            // 0.75, rounded to 167.
            float oa = sa + da * (1 - sa);
            for (int c = 0; c < 3; ++c)
                d[c] = static_cast<std::uint8_t>(std::lround((p[c] * sa + d[c] * da * (1 - sa)) / oa));
            d[3] = static_cast<std::uint8_t>(std::lround(oa * 255));
        }
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
}

void fillRect(Image& dst, int x, int y, int w, int h, Color4B c) {
    for (int yy = std::max(0, y); yy < std::min(dst.height, y + h); ++yy)
        for (int xx = std::max(0, x); xx < std::min(dst.width, x + w); ++xx) dst.set(xx, yy, c);
}

}  // namespace

// The font opened for the test stays in the cache at size 20.
bool TextLayout::isFontAvailable(const std::string& fontFile) { return fonts().get(fontFile, 20, false) != nullptr; }

void TextLayout::releaseFonts() { fonts().closeAll(); }

TextLayoutResult TextLayout::layout(const std::vector<TextRun>& runs, const TextLayoutOptions& options,
                                    bool measureOnly) {
    TextLayoutResult result;
    auto& fc = fonts();

    // 1. Pieces: words, spaces, single wide characters and line breaks, each in one font.
    std::vector<Piece> pieces;
    // Kept for the underline thickness and for the height of an empty last line.
    std::vector<std::pair<TTF_Font*, int>> runFont(runs.size());  // primary font and size of each run
    for (size_t r = 0; r < runs.size(); ++r) {
        const TextRun& run = runs[r];
        int size = std::max(1, static_cast<int>(std::lround(run.fontSize)));
        // Fonts are tried in the order run, default, fallback. If none opens, the run adds no
        // pieces.
        TTF_Font* primary = run.fontFile.empty() ? nullptr : fc.get(run.fontFile, size, run.bold);
        if (!primary) primary = fc.get(kDefaultFont, size, run.bold);
        TTF_Font* fallback = fc.get(kFallbackFont, size, run.bold);
        if (!primary) primary = fallback;
        runFont[r] = {primary, size};
        if (!primary) continue;
        size_t i = 0;
        while (i < run.text.size()) {
            char32_t cp = nextCodePoint(run.text, i);
            // Dropped so that "\r\n" counts as one line break.
            if (cp == '\r') continue;
            // U+3000 also lies in the isWide range, so the space test has to come first. Tabs and
            // U+3000 are laid out as one plain space.
            Kind kind = cp == '\n'                                  ? Kind::Newline
                        : (cp == ' ' || cp == '\t' || cp == 0x3000) ? Kind::Space
                        : isWide(cp)                                ? Kind::Wide
                                                                    : Kind::Word;
            TTF_Font* f = primary;
            // The fallback is taken only if it really has the glyph; when both fonts lack it, the
            // primary stays.
            if (kind != Kind::Newline && fallback && fallback != primary && !TTF_GlyphIsProvided32(primary, cp) &&
                TTF_GlyphIsProvided32(fallback, cp))
                f = fallback;
            // Letters join only within one run and one font. A word that changes either in the
            // middle becomes two pieces, and a line may wrap between them.
            if (kind == Kind::Word && !pieces.empty() && pieces.back().kind == Kind::Word &&
                pieces.back().run == static_cast<int>(r) && pieces.back().font == f) {
                utf8::append(pieces.back().text, cp);
                continue;
            }
            Piece p;
            p.run = static_cast<int>(r);
            p.font = f;
            p.kind = kind;
            if (kind == Kind::Space) {
                p.text = " ";
            } else if (kind != Kind::Newline) {
                utf8::append(p.text, cp);
            }
            pieces.push_back(std::move(p));
        }
    }
    // Measured only now because words grew letter by letter above, and with kerning a word's width
    // need not be the sum of its letters.
    for (auto& p : pieces) p.width = measure(p.font, p.text);

    // 2. Lines.
    float wrap = options.maxLineWidth > 0 ? options.maxLineWidth : options.dimensions.width;
    // One line is open from the start, so lines.back() is valid throughout. With wrap at 0 only
    // newlines open another.
    std::vector<Line> lines(1);
    // Takes the width off as well, so that trailing spaces do not shift centred or right-aligned
    // lines.
    auto trimEnd = [](Line& l) {
        while (!l.pieces.empty() && l.pieces.back().kind == Kind::Space) {
            l.width -= l.pieces.back().width;
            l.pieces.pop_back();
        }
    };
    auto place = [&](Piece p) {
        Line& line = lines.back();
        // Example with wrap 100: a line of 60 plus a space of 5 cannot take a piece of 40, so it
        // is trimmed to 60 and the piece opens the next line. An empty line accepts a piece of any
        // width, so something is placed even when nothing fits.
        if (wrap > 0 && !line.pieces.empty() && line.width + p.width > wrap) {
            trimEnd(line);
            lines.emplace_back();
            if (p.kind == Kind::Space) return;  // no space at the start of a wrapped line
        }
        // Fetched anew, because emplace_back may have moved the lines and left the reference above
        // dangling.
        lines.back().width += p.width;
        lines.back().pieces.push_back(std::move(p));
    };
    int lastRun = 0;
    for (auto& p : pieces) {
        lastRun = p.run;
        if (p.kind == Kind::Newline) {
            trimEnd(lines.back());
            lines.back().pieces.push_back(p);  // keeps the line's height for empty lines
            lines.emplace_back();
            continue;
        }
        // The cut word starts on what is left of the current line: with wrap 100 and 60 in use,
        // its first characters fill the remaining 40.
        if (wrap > 0 && p.kind == Kind::Word && p.width > wrap) {
            // A word longer than the line is cut between characters.
            size_t i = 0;
            while (i < p.text.size()) {
                Piece c = p;
                c.text.clear();
                utf8::append(c.text, nextCodePoint(p.text, i));
                c.width = measure(c.font, c.text);
                place(std::move(c));
            }
            continue;
        }
        place(std::move(p));
    }
    trimEnd(lines.back());
    if (lines.back().pieces.empty() && lines.size() > 1) {
        // A final "\n" makes an empty last line, as in a text editor.
        Piece p;
        p.run = lastRun;
        p.kind = Kind::Newline;
        p.font = runFont.empty() ? nullptr : runFont[lastRun].first;
        lines.back().pieces.push_back(p);
    }

    float textW = 0, textH = 0;
    for (auto& l : lines) {
        // Ascent and descent are maximised separately because all fonts of a line share a
        // baseline: 20 + 8 beside 30 + 5 needs 38. SDL_ttf gives the descent as a negative number,
        // hence the sign change.
        int asc = 0, desc = 0, skip = 0;
        for (const auto& p : l.pieces) {
            if (!p.font) continue;
            asc = std::max(asc, TTF_FontAscent(p.font));
            desc = std::max(desc, -TTF_FontDescent(p.font));
            skip = std::max(skip, TTF_FontLineSkip(p.font));
        }
        l.ascent = asc;
        l.height = std::max(skip, asc + desc);
        textW = std::max(textW, l.width);
        textH += static_cast<float>(l.height);
    }
    // Newline pieces count as text, so "\n" alone gives two lines with height, while empty text
    // gives none.
    bool anyText = std::any_of(lines.begin(), lines.end(), [](const Line& l) { return !l.pieces.empty(); });
    if (!anyText) {
        textW = 0;
        textH = 0;
        lines.clear();
    }
    result.lines = static_cast<int>(lines.size());
    // A fixed dimension wins over the measured one, even if the text is larger; composite and
    // fillRect then cut off what sticks out.
    result.size = {options.dimensions.width > 0 ? options.dimensions.width : std::ceil(textW),
                   options.dimensions.height > 0 ? options.dimensions.height : std::ceil(textH)};
    if (measureOnly || result.size.width <= 0 || result.size.height <= 0) return result;

    // 3. Pixels.
    Image img(static_cast<int>(result.size.width), static_cast<int>(result.size.height));
    float y = 0;
    // Negative when the text is taller than the box: 60 in a box of 40 starts at -10 and loses 10
    // at each end.
    if (options.vAlign == TextVAlignment::Center) y = (result.size.height - textH) / 2;
    if (options.vAlign == TextVAlignment::Bottom) y = result.size.height - textH;
    for (const auto& l : lines) {
        float x = 0;
        if (options.hAlign == TextHAlignment::Center) x = (result.size.width - l.width) / 2;
        if (options.hAlign == TextHAlignment::Right) x = result.size.width - l.width;
        int top = static_cast<int>(std::lround(y));
        for (const auto& p : l.pieces) {
            if (p.kind == Kind::Newline || !p.font) continue;
            const TextRun& run = runs[p.run];
            int px = static_cast<int>(std::lround(x));
            // Spaces draw no glyph but still get the underline and advance x, so the line under a
            // phrase has no gaps.
            if (p.kind != Kind::Space) {
                // Opaque on purpose: a single run's alpha is multiplied in at the end, so
                // overlapping glyphs and underline do not come out denser.
                SDL_Color ink{run.color.r, run.color.g, run.color.b, 255};
                if (SDL_Surface* s = TTF_RenderUTF8_Blended(p.font, p.text.c_str(), ink)) {
                    // Puts every font on the line's baseline: with a line ascent of 30, a font of
                    // ascent 20 starts 10 lower.
                    composite(img, s, px, top + l.ascent - TTF_FontAscent(p.font));
                    SDL_FreeSurface(s);
                }
            }
            if (run.underline) {
                // Taken from the run's size, so fallback glyphs get the same thickness: size 20
                // gives 1 pixel, size 28 gives 2.
                int thick = std::max(1, runFont[p.run].second / 14);
                fillRect(img, px, top + l.ascent + std::max(1, thick), static_cast<int>(std::ceil(p.width)), thick,
                         {run.color.r, run.color.g, run.color.b, 255});
            }
            x += p.width;
        }
        y += static_cast<float>(l.height);
    }
    // Run opacity applies to the whole run's pixels.
    bool anyAlpha = std::any_of(runs.begin(), runs.end(), [](const TextRun& r) { return r.color.a != 255; });
    if (anyAlpha && runs.size() == 1) {
        // Starting at 3 in steps of 4 touches only alpha bytes; colours stay as they are because
        // alpha is straight. An alpha of 100 under a run alpha of 128 becomes 50.
        for (size_t i = 3; i < img.rgba.size(); i += 4)
            img.rgba[i] = static_cast<std::uint8_t>(img.rgba[i] * runs[0].color.a / 255);
    }
    result.image = std::move(img);
    return result;
}

}  // namespace eng
