// assetgen: writes placeholder pictures, atlases and sounds named by the descriptions.
//
//   assetgen --out DIR [--font TTF] [--keep DIR] [--stamp FILE]
//            [--images FILE]... [--atlases FILE]... [--sounds FILE]...
//
// images:  <path> <W>x<H> [#rrggbb] [plain]    a flat picture with its name written on it
//                                               (none on bars, or with "plain")
//          charmap <path> <W>x<H> <glyphs> [#rrggbb]
//                                               a text atlas: each glyph drawn in its own
//                                               W x H cell, left to right, on transparency
// atlases: atlas <plist> [texture.png]          starts an atlas (texture defaults to plist -> .png);
//                                               named again, here or in another file, it goes on
//          <frame name> <W>x<H> [#rrggbb]       a frame of the atlas above
// sounds:  <path> [seconds] [tone Hz]           16-bit mono WAV data (whatever the extension)
// Blank lines and lines starting with '#' are skipped. A path that exists under --keep
// (the committed res/ tree) is not generated: real files win.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Colour {
    std::uint8_t r, g, b;
};

// Describes both a standalone picture and a frame of an atlas. For a frame, name is the key in the
// atlas description rather than a path.
struct Picture {
    std::string name;
    int w = 0, h = 0;
    // Without a value, paint derives the colour from the name.
    std::optional<Colour> colour;
    int line = 0;
    bool plain = false;  // drawn without its name
};

// The sheet is one row of cells, so its width is cellW times the number of glyphs.
struct CharMap {
    std::string path;
    int cellW = 0, cellH = 0;
    std::vector<std::string> glyphs;  // one UTF-8 character each
    Colour ink{255, 255, 255};
};

// The plist path identifies an atlas across description files. Both paths are relative to --out.
struct Atlas {
    std::string plist, texture;
    std::vector<Picture> frames;
};

struct Sound {
    std::string path;
    double seconds = 0.2;
    // Zero or less gives silence.
    double tone = 0;
};

// An empty keep, stamp or font switches that feature off. The lists keep command-line order, which
// matters because the first description of a path wins.
struct Options {
    fs::path out, keep, stamp;
    std::string font;
    std::vector<std::string> images, atlases, sounds;
};

// Shared by the parsing and writing functions. Work goes on after an error, but a non-zero count
// makes main return 1 without writing the stamp.
int errors = 0;

// Reports and counts, nothing more: the caller has to skip the bad entry itself.
void fail(const std::string& file, int line, const std::string& what) {
    std::cerr << file << ":" << line << ": " << what << "\n";
    ++errors;
}

// Returns the words of each meaningful line with its line number. An unreadable file is counted as
// an error and gives an empty list.
std::vector<std::pair<int, std::vector<std::string>>> readLines(const std::string& file) {
    std::vector<std::pair<int, std::vector<std::string>>> out;
    std::ifstream in(file);
    if (!in) {
        fail(file, 0, "cannot read");
        return out;
    }
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        // Counted before blank and comment lines are skipped, so messages point at the real line.
        ++n;
        std::istringstream ss(line);
        std::vector<std::string> words;
        for (std::string w; ss >> w;) words.push_back(w);
        // Looks at the first word alone, so a "#rrggbb" later on the line is kept.
        if (words.empty() || words[0][0] == '#') continue;
        out.emplace_back(n, std::move(words));
    }
    return out;
}

// Takes sizes from 1 to 4096 on both sides. w and h may already be overwritten when this returns
// false, so callers drop the entry.
bool parseSize(const std::string& s, int& w, int& h) {
    return std::sscanf(s.c_str(), "%dx%d", &w, &h) == 2 && w > 0 && h > 0 && w <= 4096 && h <= 4096;
}

std::optional<Colour> parseColour(const std::string& s) {
    unsigned r, g, b;
    // The length is checked before the digits are scanned. "#ff8000" gives 255, 128, 0.
    if (s.size() == 7 && s[0] == '#' && std::sscanf(s.c_str() + 1, "%02x%02x%02x", &r, &g, &b) == 3)
        return Colour{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)};
    return std::nullopt;
}

// A stable, not too dark colour per name, so the same element looks the same every build.
Colour colourFor(const std::string& name) {
    std::uint32_t h = 2166136261u;
    // Unsigned arithmetic wraps at 32 bits, which is well defined, and reading bytes as unsigned
    // char keeps the result independent of char's signedness. Seven bits of the hash per channel
    // are added to 70, so channels range from 70 to 197.
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return {static_cast<std::uint8_t>(70 + (h & 0x7f)), static_cast<std::uint8_t>(70 + ((h >> 8) & 0x7f)),
            static_cast<std::uint8_t>(70 + ((h >> 16) & 0x7f))};
}

// Accepted paths are later joined to --out, and joining an absolute path would replace that folder
// instead of extending it. ".." is refused anywhere in the text, so "a..b.png" is refused too.
bool safeRelative(const std::string& p) { return !p.empty() && p[0] != '/' && p.find("..") == std::string::npos; }

std::string stem(const std::string& path) { return fs::path(path).stem().string(); }

// Fills r with a darker edge colour, lays the main colour over it inside a border, and may add the
// name. It draws within r alone, so it serves a whole picture and one frame of a shared atlas
// surface alike.
void paint(SDL_Surface* s, const SDL_Rect& r, const Picture& p, TTF_Font* font) {
    Colour c = p.colour.value_or(colourFor(p.name));
    // Multiplying before dividing matters in integers: 200 * 3 / 5 is 120, while 3 / 5 by itself
    // would be 0.
    Colour edge{static_cast<std::uint8_t>(c.r * 3 / 5), static_cast<std::uint8_t>(c.g * 3 / 5),
                static_cast<std::uint8_t>(c.b * 3 / 5)};
    SDL_FillRect(s, &r, SDL_MapRGBA(s->format, edge.r, edge.g, edge.b, 255));
    // The border thins out on small pictures and is 0 below four pixels, so the inner rectangle
    // keeps a positive size.
    int border = std::min({2, r.w / 4, r.h / 4});
    SDL_Rect inner{r.x + border, r.y + border, r.w - 2 * border, r.h - 2 * border};
    SDL_FillRect(s, &inner, SDL_MapRGBA(s->format, c.r, c.g, c.b, 255));
    // A bar is stretched along its length (sliders, loading bars, the marquee strip) and a
    // "plain" picture is stretched as a nine-slice (the tip bars): a name on either would be
    // smeared into a dashed stripe, so they go without one.
    const bool bar = r.h < 32 || r.w >= 4 * r.h;
    if (!font || p.plain || bar || r.w < 16) return;
    std::string label = stem(p.name);
    // Small and faint in a corner: the name tells what the picture stands for without
    // fighting the titles and texts that windows draw over it.
    int size = std::clamp(r.h / 4, 6, 12);
    // The size stays set on the font that all pictures share, so each label sets its own before
    // measuring.
    TTF_SetFontSize(font, size);
    int tw = 0, th = 0;
    TTF_SizeUTF8(font, label.c_str(), &tw, &th);
    // Scales the size by the room available: size 12 with 60 pixels of room and a width of 90
    // gives 12 * 60 / 90 = 8. As the text is wider than the room, the size drops on each pass
    // until it fits or reaches 6.
    while (size > 6 && tw > r.w - 4) {
        size = std::max(6, size * (r.w - 4) / std::max(tw, 1));
        TTF_SetFontSize(font, size);
        TTF_SizeUTF8(font, label.c_str(), &tw, &th);
        if (tw > r.w - 4 && size == 6) break;
    }
    // A weighted brightness from 0 to 255; the weights add up to 1000. Above 140 the ink is dark,
    // otherwise it is nearly white.
    bool light = (c.r * 299 + c.g * 587 + c.b * 114) / 1000 > 140;
    SDL_Color ink = light ? SDL_Color{20, 20, 20, 255} : SDL_Color{250, 250, 250, 255};
    SDL_Surface* text = TTF_RenderUTF8_Blended(font, label.c_str(), ink);
    if (!text) return;
    SDL_SetSurfaceAlphaMod(text, 130);
    SDL_Rect dst{r.x + border + 2, r.y + r.h - border - text->h, text->w, text->h};
    // A label that is still too wide at size 6 is cut here instead of running into a neighbouring
    // atlas frame. The clip is lifted afterwards because the next frame is painted on the same
    // surface.
    SDL_SetClipRect(s, &r);
    SDL_BlitSurface(text, nullptr, s, &dst);
    SDL_SetClipRect(s, nullptr);
    SDL_FreeSurface(text);
}

bool ensureFolder(const fs::path& file) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    // create_directories also returns false when the folder already exists, so the error code
    // decides, not the return value.
    return !ec;
}

bool savePng(SDL_Surface* s, const fs::path& file) {
    if (!ensureFolder(file) || IMG_SavePNG(s, file.string().c_str()) != 0) {
        std::cerr << "assetgen: cannot write " << file << ": " << SDL_GetError() << "\n";
        ++errors;
        return false;
    }
    return true;
}

// Gives a fully transparent surface, or null on failure. The caller frees it.
SDL_Surface* newSurface(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (s) SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 0));
    return s;
}

// The check for an empty keep comes first: joined to an empty folder, the path would be looked up
// in the working directory.
bool kept(const Options& o, const std::string& path) { return !o.keep.empty() && fs::exists(o.keep / path); }

void writeImage(const Options& o, const Picture& p, TTF_Font* font) {
    if (kept(o, p.name)) return;
    SDL_Surface* s = newSurface(p.w, p.h);
    if (!s) {
        ++errors;
        return;
    }
    paint(s, SDL_Rect{0, 0, p.w, p.h}, p, font);
    savePng(s, o.out / p.name);
    SDL_FreeSurface(s);
}

// Splits UTF-8 text into its characters; empty when the text is not UTF-8.
std::vector<std::string> utf8Characters(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The top bits of the lead byte give the length; 0 marks a byte that cannot start a
        // character. For "×", bytes C3 97, C3 >> 5 is 6, so two bytes, and 97 >> 6 is 2, a valid
        // continuation.
        const std::size_t n = lead < 0x80         ? 1
                              : (lead >> 5) == 6  ? 2
                              : (lead >> 4) == 14 ? 3
                              : (lead >> 3) == 30 ? 4
                                                  : 0;
        // The length test keeps the loop below from reading past the end when the last character
        // is cut short.
        if (n == 0 || i + n > text.size()) return {};
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 2) return {};
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

// A text atlas draws its own glyphs, so a mapped character ("/" standing for "×") shows as
// the atlas means it, not as the character the text holds.
void writeCharMap(const Options& o, const CharMap& m, TTF_Font* font) {
    if (kept(o, m.path)) return;
    // Unlike a picture, which merely loses its name, a text atlas is nothing without glyphs, so a
    // missing font is an error.
    if (!font) {
        std::cerr << "assetgen: " << m.path << ": a text atlas needs --font\n";
        ++errors;
        return;
    }
    SDL_Surface* s = newSurface(m.cellW * static_cast<int>(m.glyphs.size()), m.cellH);
    if (!s) {
        ++errors;
        return;
    }
    const SDL_Color ink{m.ink.r, m.ink.g, m.ink.b, 255};
    for (std::size_t i = 0; i < m.glyphs.size(); ++i) {
        const char* g = m.glyphs[i].c_str();
        // Starts at 85% of the cell height, 34 for a cell of 40, and goes down by one until the
        // glyph fits. If 7 is still too large the loop stops there, since --size then gives 6, and
        // the clip below trims the glyph.
        int size = m.cellH * 17 / 20, tw = 0, th = 0;
        do {
            TTF_SetFontSize(font, size);
            TTF_SizeUTF8(font, g, &tw, &th);
        } while ((tw > m.cellW || th > m.cellH) && --size > 6);
        SDL_Surface* glyph = TTF_RenderUTF8_Blended(font, g, ink);
        if (!glyph) {
            ++errors;
            // The failed glyph leaves its cell transparent. Positions come from i, so the later
            // glyphs stay in their own cells.
            continue;
        }
        SDL_Rect cell{static_cast<int>(i) * m.cellW, 0, m.cellW, m.cellH};
        SDL_Rect dst{cell.x + (m.cellW - glyph->w) / 2, (m.cellH - glyph->h) / 2, glyph->w, glyph->h};
        SDL_SetClipRect(s, &cell);
        SDL_BlitSurface(glyph, nullptr, s, &dst);
        SDL_SetClipRect(s, nullptr);
        SDL_FreeSurface(glyph);
    }
    savePng(s, o.out / m.path);
    SDL_FreeSurface(s);
}

// Names are words split at whitespace, so no line break or tab reaches this; quotes and
// backslashes get a backslash in front.
std::string jsonEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

// Packs the frames onto one surface, paints them and writes the matching rectangles as JSON under
// the plist path. Nothing is written for an atlas without frames or one whose plist exists under
// --keep.
void writeAtlas(const Options& o, Atlas a, TTF_Font* font) {
    if (a.frames.empty() || kept(o, a.plist)) return;
    // Shelf packing, tallest first, 2 px apart.
    const int pad = 2;
    int width = 256;
    for (const auto& f : a.frames) width = std::max(width, f.w + 2 * pad);
    width = std::min(std::max(width, 512), 2048);
    std::vector<const Picture*> order;
    // Both order and at refer to frames by address, so a.frames must not change from here on.
    for (const auto& f : a.frames) order.push_back(&f);
    // Tallest first means the first frame on a shelf sets its height. The stable sort keeps frames
    // of equal height in description order, so the same input gives the same layout.
    std::stable_sort(order.begin(), order.end(), [](auto* x, auto* y) { return x->h > y->h; });
    std::map<const Picture*, SDL_Rect> at;
    int x = pad, y = pad, shelf = 0;
    for (const Picture* f : order) {
        // In a 512-wide sheet, 200-wide frames land at x = 2 and 204. A third at 406 would need
        // 406 + 200 + 2 = 608, so it opens a new shelf.
        if (x + f->w + pad > width) {
            x = pad;
            y += shelf + pad;
            shelf = 0;
        }
        at[f] = SDL_Rect{x, y, f->w, f->h};
        x += f->w + pad;
        shelf = std::max(shelf, f->h);
    }
    int height = y + shelf + pad;
    SDL_Surface* s = newSurface(width, height);
    if (!s) {
        ++errors;
        return;
    }
    std::string json = "{\n  \"texture\": \"" + jsonEscape(fs::path(a.texture).filename().string()) +
                       "\",\n  \"frames\": {\n";
    // Goes through a.frames rather than order, so the JSON lists frames as they were described,
    // whatever the packing did.
    for (size_t i = 0; i < a.frames.size(); ++i) {
        const Picture& f = a.frames[i];
        const SDL_Rect& r = at[&f];
        paint(s, r, f, font);
        json += "    \"" + jsonEscape(f.name) + "\": {\"rect\": [" + std::to_string(r.x) + ", " + std::to_string(r.y) +
                ", " + std::to_string(r.w) + ", " + std::to_string(r.h) + "]}" +
                (i + 1 < a.frames.size() ? ",\n" : "\n");
    }
    json += "  }\n}\n";
    // The texture sits beside the description unless the description names another folder.
    fs::path texturePath = o.out / a.texture;
    // The JSON stores the texture's file name without its folder, so the two files have to share
    // one. A mismatch is counted as an error.
    if (fs::path(a.texture).parent_path() != fs::path(a.plist).parent_path()) {
        std::cerr << "assetgen: " << a.plist << ": texture must sit beside it\n";
        ++errors;
    }
    savePng(s, texturePath);
    SDL_FreeSurface(s);
    fs::path plist = o.out / a.plist;
    if (!ensureFolder(plist)) {
        ++errors;
        return;
    }
    std::ofstream(plist, std::ios::binary) << json;
}

// Low byte first, as WAV files need regardless of the machine: 0x1234 becomes 34 12.
void put16(std::string& b, std::uint16_t v) {
    b += static_cast<char>(v & 0xff);
    b += static_cast<char>(v >> 8);
}
void put32(std::string& b, std::uint32_t v) {
    put16(b, static_cast<std::uint16_t>(v & 0xffff));
    put16(b, static_cast<std::uint16_t>(v >> 16));
}

void writeSound(const Options& o, const Sound& snd) {
    if (kept(o, snd.path)) return;
    const std::uint32_t rate = 22050;
    std::uint32_t samples = static_cast<std::uint32_t>(snd.seconds * rate);
    std::string b = "RIFF";
    // The size field leaves out the first eight bytes of the file: 44 - 8 = 36, plus two bytes per
    // sample.
    put32(b, 36 + samples * 2);
    b += "WAVEfmt ";
    // Length of the format block that follows. Its later fields must agree with one another: one
    // channel of 16 bits makes 2 bytes per sample and rate * 2 bytes per second.
    put32(b, 16);
    put16(b, 1);  // PCM
    put16(b, 1);  // mono
    put32(b, rate);
    put32(b, rate * 2);
    put16(b, 2);
    put16(b, 16);
    b += "data";
    put32(b, samples * 2);
    for (std::uint32_t i = 0; i < samples; ++i) {
        // A quarter of full scale, so the peaks stay near 8191.
        double v = snd.tone > 0 ? 0.25 * std::sin(2 * M_PI * snd.tone * i / rate) : 0;
        // Goes through a signed 16-bit value first, because converting a negative double straight
        // to an unsigned type is undefined.
        put16(b, static_cast<std::uint16_t>(static_cast<std::int16_t>(v * 32767)));
    }
    fs::path file = o.out / snd.path;
    if (!ensureFolder(file)) {
        ++errors;
        return;
    }
    std::ofstream(file, std::ios::binary) << b;
}

}  // namespace

// Returns 2 for a usage mistake, 1 when setup fails or any error was counted, and 0 otherwise.
// Images and sounds are written as their lines are read, but atlases wait until all atlas files
// are in.
int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string k = argv[i], v = argv[i + 1];
        if (k == "--out") o.out = v;
        else if (k == "--keep") o.keep = v;
        else if (k == "--stamp") o.stamp = v;
        else if (k == "--font") o.font = v;
        else if (k == "--images") o.images.push_back(v);
        else if (k == "--atlases") o.atlases.push_back(v);
        else if (k == "--sounds") o.sounds.push_back(v);
        else {
            std::cerr << "assetgen: unknown option " << k << "\n";
            return 2;
        }
    }
    if (o.out.empty()) {
        std::cerr << "assetgen: --out is required\n";
        return 2;
    }
    if (TTF_Init() != 0) {
        std::cerr << "assetgen: " << TTF_GetError() << "\n";
        return 1;
    }
    TTF_Font* font = o.font.empty() ? nullptr : TTF_OpenFont(o.font.c_str(), 16);
    // A font that cannot be opened is a warning here; it becomes an error if a charmap has to be
    // drawn.
    if (!o.font.empty() && !font) std::cerr << "assetgen: no font " << o.font << ", pictures without names\n";

    std::map<std::string, std::string> seen;  // path -> where first described
    // False means "skip this entry", for two reasons: a refused path, which is counted as an
    // error, and a repeated path, which is silent. Pictures, atlas plists and sounds share the one
    // map, so a path can be claimed once across all kinds.
    auto once = [&](const std::string& file, int line, const std::string& path) {
        if (!safeRelative(path)) {
            fail(file, line, "not a relative resource path: " + path);
            return false;
        }
        auto [it, fresh] = seen.emplace(path, file + ":" + std::to_string(line));
        if (!fresh) return false;  // described twice: the first one wins
        return true;
    };

    // These count accepted descriptions, including those whose files were not written because
    // --keep already has them.
    int images = 0, frames = 0, sounds = 0;
    for (const auto& file : o.images) {
        for (const auto& [line, w] : readLines(file)) {
            if (w[0] == "charmap") {
                CharMap m;
                // The order of the tests matters: the word count is checked before w[2] and w[3]
                // are read, and the glyphs are filled in as part of the condition. A colour that
                // passes here can be dereferenced below without another check.
                if (w.size() < 4 || !parseSize(w[2], m.cellW, m.cellH) || (m.glyphs = utf8Characters(w[3])).empty() ||
                    (w.size() > 4 && !parseColour(w[4]))) {
                    fail(file, line, "expected: charmap <path> <W>x<H> <glyphs> [#rrggbb]");
                    continue;
                }
                m.path = w[1];
                if (w.size() > 4) m.ink = *parseColour(w[4]);
                if (!once(file, line, m.path)) continue;
                writeCharMap(o, m, font);
                ++images;
                continue;
            }
            Picture p;
            p.name = w[0];
            p.line = line;
            if (w.size() < 2 || !parseSize(w[1], p.w, p.h)) {
                fail(file, line, "expected: <path> <W>x<H> [#rrggbb] [plain]");
                continue;
            }
            // Colour and "plain" may come in either order. An unknown word is counted as an error,
            // but the picture is still written.
            for (std::size_t k = 2; k < w.size(); ++k) {
                if (w[k] == "plain") p.plain = true;
                else if (auto c = parseColour(w[k])) p.colour = c;
                else fail(file, line, "unknown word " + w[k]);
            }
            if (!once(file, line, p.name)) continue;
            writeImage(o, p, font);
            ++images;
        }
    }
    // An atlas that several descriptions name (areas sharing one sheet) gets the frames of all
    // of them, the first description of a frame winning; its texture must agree.
    std::vector<Atlas> atlases;
    for (const auto& file : o.atlases) {
        Atlas* current = nullptr;  // null under a refused atlas line: its frames are dropped
        // Tells a frame with no atlas line above it, which is an error, from one under a refused
        // atlas, which is dropped quietly. Both variables start afresh per file, so a file cannot
        // add frames to the atlas that the previous file ended with.
        bool started = false;
        for (const auto& [line, w] : readLines(file)) {
            if (w[0] == "atlas") {
                // Cleared first, so the early exits below leave no atlas open for the frames that
                // follow.
                current = nullptr;
                started = true;
                if (w.size() < 2) {
                    fail(file, line, "expected: atlas <plist> [texture]");
                    continue;
                }
                // Without a third word, "ui/a.plist" gets the texture "ui/a.png".
                const std::string texture = w.size() > 2 ? w[2] : fs::path(w[1]).replace_extension(".png").string();
                const std::string& plist = w[1];
                // This lookup has to come before once, which would treat the second mention of a
                // plist as a duplicate and lose its frames.
                auto known = std::find_if(atlases.begin(), atlases.end(),
                                          [&plist](const Atlas& a) { return a.plist == plist; });
                if (known != atlases.end()) {
                    if (known->texture != texture) fail(file, line, "atlas " + w[1] + " named with another texture");
                    else current = &*known;
                    continue;
                }
                if (!once(file, line, w[1])) continue;
                if (!safeRelative(texture)) {
                    fail(file, line, "bad texture path " + texture);
                    continue;
                }
                atlases.push_back({w[1], texture, {}});
                // Taken after push_back, which may move the vector's elements and invalidate older
                // pointers into it.
                current = &atlases.back();
                continue;
            }
            if (!started) {
                fail(file, line, "frame before any atlas line");
                continue;
            }
            Picture p;
            p.name = w[0];
            p.line = line;
            if (w.size() < 2 || !parseSize(w[1], p.w, p.h)) {
                fail(file, line, "expected: <frame name> <W>x<H> [#rrggbb]");
                continue;
            }
            if (w.size() > 2) p.colour = parseColour(w[2]);
            if (!current) continue;
            // Names have to be unique within one atlas only; another atlas may use the same frame
            // name.
            const bool twice = std::any_of(current->frames.begin(), current->frames.end(),
                                           [&](const Picture& f) { return f.name == p.name; });
            if (!twice) current->frames.push_back(p);
        }
    }
    // A later file may still add frames to an earlier atlas, so packing starts once all of them
    // have been read.
    for (auto& a : atlases) {
        frames += static_cast<int>(a.frames.size());
        writeAtlas(o, a, font);
    }
    for (const auto& file : o.sounds) {
        for (const auto& [line, w] : readLines(file)) {
            Sound s;
            s.path = w[0];
            // std::stod throws on text that is not a number or is out of range; either way the
            // line is refused.
            try {
                if (w.size() > 1) s.seconds = std::stod(w[1]);
                if (w.size() > 2) s.tone = std::stod(w[2]);
            } catch (...) {
                fail(file, line, "expected: <path> [seconds] [tone Hz]");
                continue;
            }
            // The upper limit bounds the memory used: 30 seconds is 661500 samples, about 1.3 MB.
            if (s.seconds <= 0 || s.seconds > 30) {
                fail(file, line, "seconds must be in (0, 30]");
                continue;
            }
            if (!once(file, line, s.path)) continue;
            writeSound(o, s);
            ++sounds;
        }
    }
    // The font has to be closed while SDL_ttf is still running.
    if (font) TTF_CloseFont(font);
    TTF_Quit();
    if (errors) {
        std::cerr << "assetgen: " << errors << " error(s)\n";
        return 1;
    }
    // Reached only when no error was counted, so the stamp marks a complete run.
    if (!o.stamp.empty())
        std::ofstream(o.stamp) << images << " images, " << frames << " frames, " << sounds << " sounds\n";
    std::cout << "assetgen: " << images << " images, " << frames << " atlas frames, " << sounds << " sounds\n";
    return 0;
}
