/*
 * Turns markup or single elements into styled text drawn as one texture. Parser walks the source
 * once with a stack of open tags and emits text and line-break elements that already carry their
 * full style. Each change to the element list runs formatText(), which measures the text at once
 * but only marks the picture stale; getTexture() paints it when draw() or a caller next asks.
 * runs() and options() feed both steps, so measuring and painting see the same text and wrap
 * width.
 */
#include "engine/scene/RichText.h"

#include <cctype>

#include "engine/core/Log.h"
#include "engine/core/VisibleChange.h"
#include "engine/render/Renderer.h"

#include "engine/core/Utf8.h"

#include "engine/scene/TextTexture.h"

namespace eng {

namespace {

struct Style {
    std::string face;
    float size = 20;
    Color3B color{255, 255, 255};
    std::uint8_t opacity = 255;
    unsigned flags = 0;
};

// Takes six or eight hex digits, with or without a leading '#': 'a06845' gives 160, 104, 69. Other
// lengths or characters give nullopt, checked up front so that std::stoi below cannot throw.
std::optional<Color3B> parseColor(const std::string& s, std::uint8_t* opacity) {
    std::string h = s;
    if (!h.empty() && h[0] == '#') h = h.substr(1);
    if (h.size() != 6 && h.size() != 8) return std::nullopt;
    for (char c : h)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    auto byte = [&](int i) { return static_cast<std::uint8_t>(std::stoi(h.substr(i, 2), nullptr, 16)); };
    // Only the eight-digit form writes opacity ('ff000080' sets 128); with six digits the caller's
    // value stays.
    if (h.size() == 8 && opacity) *opacity = byte(6);
    return Color3B{byte(0), byte(2), byte(4)};
}

// One pass from left to right: decoded output is not scanned again, so an escaped ampersand
// followed by 'lt;' stays as those characters. Unknown entities are copied unchanged.
std::string decodeEntities(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '&') {
            out += s[i];
            continue;
        }
        size_t semi = s.find(';', i);
        // A ';' more than 10 bytes on is not taken as the end of an entity, so a lone '&' in
        // running text stays an '&'.
        if (semi == std::string::npos || semi - i > 10) {
            out += s[i];
            continue;
        }
        std::string name = s.substr(i + 1, semi - i - 1);
        if (name == "lt") out += '<';
        else if (name == "gt") out += '>';
        else if (name == "amp") out += '&';
        else if (name == "quot") out += '"';
        else if (name == "apos") out += '\'';
        else if (name == "nbsp") out += ' ';
        else if (name.size() > 1 && name[0] == '#') {
            // Decimal or hex: '#65' and '#x41' both name code point 65. When std::stoul throws,
            // for no digits or too large a number, the source text is kept.
            try {
                unsigned cp = name[1] == 'x' || name[1] == 'X' ? std::stoul(name.substr(2), nullptr, 16)
                                                               : std::stoul(name.substr(1));
                utf8::append(out, static_cast<char32_t>(cp));
            } catch (...) { out += s.substr(i, semi - i + 1); }
        } else {
            out += s.substr(i, semi - i + 1);
        }
        i = semi;
    }
    return out;
}

struct Parser {
    explicit Parser(const std::string& s) : src(s) {}
    const std::string& src;
    size_t pos = 0;
    std::string error;
    std::vector<std::shared_ptr<RichElement>> out;

    // Always returns false, so parse() can record the reason and leave in one statement. The
    // offset is pos, which is already past the '>' once a tag has been cut out.
    bool fail(const std::string& why) {
        error = why + " at byte " + std::to_string(pos);
        return false;
    }

    void text(const std::string& raw, const Style& st) {
        // Decoding waits until the tags have been split off, so an escaped '<' becomes text and
        // cannot open a tag.
        std::string t = decodeEntities(raw);
        if (t.empty()) return;
        // Line breaks in the text are breaks of the layout.
        size_t start = 0;
        // Empty pieces are dropped but breaks are not: 'a', two newlines and 'b' give text, break,
        // break, text.
        while (true) {
            size_t nl = t.find('\n', start);
            std::string piece = t.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
            if (!piece.empty())
                out.push_back(RichElementText::create(0, st.color, st.opacity, piece, st.face, st.size, st.flags));
            if (nl == std::string::npos) break;
            out.push_back(RichElementNewLine::create(0));
            start = nl + 1;
        }
    }

    bool parse(const Style& base) {
        // Each open tag with the style that held before it. If a font tag sets size 30 inside text
        // of size 20, its closing tag puts 20 back from here.
        std::vector<std::pair<std::string, Style>> stack;
        Style st = base;
        while (pos < src.size()) {
            size_t lt = src.find('<', pos);
            if (lt == std::string::npos) {
                text(src.substr(pos), st);
                pos = src.size();
                break;
            }
            text(src.substr(pos, lt - pos), st);
            pos = lt;
            size_t gt = src.find('>', lt);
            if (gt == std::string::npos) return fail("unterminated tag");
            std::string tag = src.substr(lt + 1, gt - lt - 1);
            pos = gt + 1;
            if (tag.empty()) return fail("empty tag");
            if (tag[0] == '!' || tag[0] == '?') continue;  // comments, declarations
            if (tag[0] == '/') {
                std::string name = tag.substr(1);
                while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.pop_back();
                // Tags must close in reverse order of opening, with the name in the same case;
                // closing font before a b opened inside it fails here.
                if (stack.empty() || stack.back().first != name) return fail("unexpected </" + name + ">");
                st = stack.back().second;
                stack.pop_back();
                continue;
            }
            bool selfClosing = tag.back() == '/';
            // Taken off here, or the slash would be read as part of the name or as an attribute
            // without a value.
            if (selfClosing) tag.pop_back();
            size_t n = 0;
            while (n < tag.size() && !std::isspace(static_cast<unsigned char>(tag[n]))) ++n;
            std::string name = tag.substr(0, n);
            std::vector<std::pair<std::string, std::string>> attrs;
            size_t i = n;
            while (i < tag.size()) {
                while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
                if (i >= tag.size()) break;
                size_t eq = tag.find('=', i);
                if (eq == std::string::npos) return fail("attribute without value in <" + name + ">");
                std::string key = tag.substr(i, eq - i);
                while (!key.empty() && std::isspace(static_cast<unsigned char>(key.back()))) key.pop_back();
                size_t q = eq + 1;
                while (q < tag.size() && std::isspace(static_cast<unsigned char>(tag[q]))) ++q;
                if (q >= tag.size() || (tag[q] != '\'' && tag[q] != '"')) return fail("unquoted attribute " + key);
                // Closed by the same quote character that opened it, so the other kind may stand
                // inside.
                size_t end = tag.find(tag[q], q + 1);
                if (end == std::string::npos) return fail("unterminated attribute " + key);
                attrs.emplace_back(key, decodeEntities(tag.substr(q + 1, end - q - 1)));
                i = end + 1;
            }
            // Handled before the stack is touched: br never waits for a closing tag, and a
            // separate closing br tag is an error.
            if (name == "br") {
                out.push_back(RichElementNewLine::create(0));
                continue;
            }
            Style next = st;
            if (name == "font") {
                for (auto& [k, v] : attrs) {
                    if (k == "face") next.face = v;
                    if (k == "size") {
                        try {
                            next.size = std::stof(v);
                        } catch (...) { return fail("bad size '" + v + "'"); }
                    }
                    if (k == "color") {
                        auto c = parseColor(v, &next.opacity);
                        if (!c) return fail("bad color '" + v + "'");
                        next.color = *c;
                    }
                }
            } else if (name == "b") {
                next.flags |= RichElementText::kBoldFlag;
            } else if (name == "u") {
                next.flags |= RichElementText::kUnderlineFlag;
            } else if (name == "i") {
                next.flags |= RichElementText::kItalicsFlag;
            }
            // A self-closed tag encloses no text, so its style is discarded.
            if (selfClosing) continue;
            // Tags with unknown names are pushed too, with the style unchanged, so they must be
            // closed like the rest.
            stack.emplace_back(name, st);
            st = next;
        }
        if (!stack.empty()) return fail("<" + stack.back().first + "> not closed");
        return true;
    }
};

}  // namespace

RichText::RichText() { setAnchorPoint({0.5f, 0.5f}); }

std::shared_ptr<RichText> RichText::create() { return std::make_shared<RichText>(); }

std::shared_ptr<RichText> RichText::createWithXML(const std::string& xml) {
    auto r = create();
    if (!r->initWithXML(xml)) return nullptr;
    return r;
}

// Starts from the fixed Style defaults (no face, size 20, white), not from what setDefaultFont()
// set on some RichText.
std::optional<std::vector<std::shared_ptr<RichElement>>> RichText::parseXML(const std::string& xml,
                                                                            std::string* error) {
    Parser p(xml);
    if (!p.parse(Style{})) {
        if (error) *error = p.error;
        return std::nullopt;
    }
    return std::move(p.out);
}

bool RichText::initWithXML(const std::string& xml) {
    Parser p(xml);
    Style base;
    base.face = _defaultFace;
    base.size = _defaultSize;
    base.color = _defaultColor;
    if (!p.parse(base)) {
        log::warn("RichText: markup not well formed: " + p.error);
        return false;
    }
    _elements = std::move(p.out);
    formatText();
    return true;
}

void RichText::pushBackElement(std::shared_ptr<RichElement> element) {
    if (!element) return;
    _elements.push_back(std::move(element));
    formatText();
}

void RichText::insertElement(std::shared_ptr<RichElement> element, int index) {
    if (!element) return;
    // Out-of-range positions are clamped: with 3 elements, -5 inserts at the front and 99 at the
    // end, whereas removeElement() ignores them.
    index = std::clamp(index, 0, static_cast<int>(_elements.size()));
    _elements.insert(_elements.begin() + index, std::move(element));
    formatText();
}

void RichText::removeElement(int index) {
    if (index < 0 || index >= static_cast<int>(_elements.size())) return;
    _elements.erase(_elements.begin() + index);
    formatText();
}

void RichText::removeAllElements() {
    _elements.clear();
    formatText();
}

void RichText::setDefaultFont(const std::string& face, float size, Color3B color) {
    _defaultFace = face;
    _defaultSize = size;
    _defaultColor = color;
}

void RichText::ignoreContentAdaptWithSize(bool ignore) {
    _adaptToText = ignore;
    formatText();
}

// While the node follows its text, the size is only remembered, and options() takes it as the wrap
// width once that mode is off.
void RichText::setContentSize(Size size) {
    _customSize = size;
    if (!_adaptToText) {
        Node::setContentSize(size);
        formatText();
    }
}

void RichText::setHorizontalAlignment(TextHAlignment h) {
    _hAlign = h;
    invalidatePixels();
}

std::string RichText::getPlainText() const {
    std::string s;
    for (const auto& e : _elements) {
        if (e->getType() == RichElement::Type::NewLine) s += '\n';
        else s += static_cast<const RichElementText&>(*e).text;
    }
    return s;
}

std::vector<TextRun> RichText::runs() const {
    std::vector<TextRun> out;
    for (const auto& e : _elements) {
        if (e->getType() == RichElement::Type::NewLine) {
            TextRun r;
            r.text = "\n";
            // A break takes the size of the run before it: after size 30 text it is 30, and a
            // leading one gets _defaultSize.
            r.fontSize = out.empty() ? _defaultSize : out.back().fontSize;
            out.push_back(r);
            continue;
        }
        const auto& t = static_cast<const RichElementText&>(*e);
        TextRun r;
        r.text = t.text;
        // A name without a file extension is a system font: the package font draws it.
        r.fontFile = t.fontName.find('.') == std::string::npos ? std::string() : t.fontName;
        r.fontSize = t.fontSize;
        r.color = {t.color.r, t.color.g, t.color.b, 255};
        r.bold = (t.flags & RichElementText::kBoldFlag) != 0;
        r.underline = (t.flags & RichElementText::kUnderlineFlag) != 0;
        out.push_back(std::move(r));
    }
    return out;
}

TextLayoutOptions RichText::options() const {
    TextLayoutOptions o;
    if (!_adaptToText) {
        o.maxLineWidth = _customSize.width;
        o.dimensions = _customSize;
    }
    o.hAlign = _hAlign;
    return o;
}

void RichText::formatText() {
    TextLayoutOptions o = options();
    TextLayoutOptions measureOpts = o;
    // The box is cleared so that the result is what the text needs, not the size set on the node;
    // the wrap width stays in force.
    measureOpts.dimensions = {};
    auto measured = TextLayout::layout(runs(), measureOpts, true);
    _textSize = measured.size;
    _lines = measured.lines;
    // The base version is needed: the override only stores the size in this mode and would leave
    // the node's own size as it was.
    if (_adaptToText) Node::setContentSize(_textSize);
    invalidatePixels();
}

std::shared_ptr<Texture> RichText::getTexture() {
    // Several edits between two draws measure each time but paint once.
    if (_pixelsDirty) {
        _pixelsDirty = false;
        TextLayoutOptions o = options();
        if (_adaptToText) o.dimensions = {};
        auto laid = TextLayout::layout(runs(), o);
        storeTextImage(_texture, std::move(laid.image));
    }
    return _texture;
}

void RichText::draw(Renderer& renderer, const AffineTransform& transform, std::uint32_t) {
    auto tex = getTexture();
    if (!tex) return;
    drawTextTexture(renderer, transform, *tex, *this);
}

void RichText::invalidatePixels() {
    _pixelsDirty = true;
    markVisibleChange();
}

}  // namespace eng
