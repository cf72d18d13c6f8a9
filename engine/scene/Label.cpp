/*
 * Splits text work into two stages: measuring, done at once, and rendering, done when the texture
 * is first asked for. Setters that can alter the size call relayout(), which updates line count
 * and content size; those that alter only the look call invalidatePixels(). Both set _pixelsDirty,
 * and getTexture() clears it by laying the text out again with its image.
 */
#include "engine/scene/Label.h"

#include "engine/core/VisibleChange.h"
#include "engine/render/Renderer.h"

#include "engine/scene/TextTexture.h"

namespace eng {

Label::Label() { setAnchorPoint({0.5f, 0.5f}); }

std::shared_ptr<Label> Label::create() { return std::make_shared<Label>(); }

std::shared_ptr<Label> Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                            Size dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    // Fields are written directly so that the text is measured once, not once per setter.
    auto l = std::make_shared<Label>();
    l->_text = text;
    l->_fontFile = fontFile;
    l->_fontSize = fontSize;
    l->_dimensions = dimensions;
    l->_hAlign = hAlign;
    l->_vAlign = vAlign;
    l->relayout();
    return l;
}

std::shared_ptr<Label> Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                                   Size dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    // The empty font file selects the system font. The name is stored after the layout because
    // run() does not pass it on.
    auto l = createWithTTF(text, std::string(), fontSize, dimensions, hAlign, vAlign);
    l->_systemFontName = fontName;
    return l;
}

void Label::setString(const std::string& text) {
    if (text == _text) return;
    _text = text;
    relayout();
}

void Label::setFontFile(const std::string& fontFile) {
    _fontFile = fontFile;
    relayout();
}

void Label::setSystemFontName(const std::string& name) {
    _systemFontName = name;
    // run() hands over only the font file, so it must be emptied for the label to leave its TTF
    // font.
    _fontFile.clear();
    relayout();
}

void Label::setFontSize(float size) {
    if (size == _fontSize) return;
    _fontSize = size;
    relayout();
}

void Label::setTextColor(Color4B color) {
    if (color == _textColor) return;
    _textColor = color;
    // Colour does not affect the measured size, so the layout is kept.
    invalidatePixels();
}

void Label::setDimensions(float width, float height) {
    _dimensions = {width, height};
    relayout();
}

void Label::setMaxLineWidth(float width) {
    _maxLineWidth = width;
    relayout();
}

void Label::setAlignment(TextHAlignment h) {
    _hAlign = h;
    // Alignment moves glyphs inside the box without resizing it.
    invalidatePixels();
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    _hAlign = h;
    _vAlign = v;
    invalidatePixels();
}

void Label::setHorizontalAlignment(TextHAlignment h) { setAlignment(h, _vAlign); }

void Label::setVerticalAlignment(TextVAlignment v) { setAlignment(_hAlign, v); }

void Label::enableBold(bool bold) {
    // Bold is measured again because it can widen the glyphs.
    _bold = bold;
    relayout();
}

void Label::enableUnderline(bool underline) {
    _underline = underline;
    invalidatePixels();
}

TextRun Label::run() const {
    TextRun r;
    r.text = _text;
    r.fontFile = _fontFile;
    r.fontSize = _fontSize;
    r.color = _textColor;
    r.bold = _bold;
    r.underline = _underline;
    return r;
}

TextLayoutOptions Label::options() const {
    TextLayoutOptions o;
    o.maxLineWidth = _maxLineWidth;
    o.dimensions = _dimensions;
    o.hAlign = _hAlign;
    o.vAlign = _vAlign;
    return o;
}

// The size is needed at once (layouts read it); the pixels only when drawn.
void Label::relayout() {
    // Only the line count and size are taken from this pass; getTexture() builds the image later,
    // so several changes in one frame cost one rendering.
    auto measured = TextLayout::layout({run()}, options(), true);
    _lines = measured.lines;
    setContentSize(measured.size);
    invalidatePixels();
}

std::shared_ptr<Texture> Label::getTexture() {
    if (_pixelsDirty) {
        // Until the next invalidatePixels(), further calls return the stored texture without a new
        // layout.
        _pixelsDirty = false;
        auto laid = TextLayout::layout({run()}, options());
        storeTextImage(_texture, std::move(laid.image));
    }
    return _texture;
}

void Label::draw(Renderer& renderer, const AffineTransform& transform, std::uint32_t) {
    auto tex = getTexture();
    // The texture can be null, for example when there is nothing to show.
    if (!tex) return;
    drawTextTexture(renderer, transform, *tex, *this);
}

void Label::invalidatePixels() {
    _pixelsDirty = true;
    markVisibleChange();
}

}  // namespace eng
