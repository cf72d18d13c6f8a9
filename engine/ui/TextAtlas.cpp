/*
 * Draws a string by cutting equal cells out of one picture, one quad per character. setProperty
 * stores the picture, the cell size and the start character, and draw works out each cell from
 * these every time. Lengths and widths count bytes, so the text is meant for single-byte
 * characters.
 */
#include "engine/ui/TextAtlas.h"

#include "engine/core/VisibleChange.h"
#include "engine/math/Numeric.h"

namespace eng {

std::shared_ptr<TextAtlas> TextAtlas::create() { return std::make_shared<TextAtlas>(); }

std::shared_ptr<TextAtlas> TextAtlas::create(const std::string& text, const std::string& charMap, float itemWidth,
                                             float itemHeight, const std::string& startChar) {
    auto a = create();
    a->setProperty(text, charMap, itemWidth, itemHeight, startChar);
    return a;
}

void TextAtlas::setProperty(const std::string& text, const std::string& charMap, float itemWidth, float itemHeight,
                            const std::string& startChar) {
    _map.loadFile(charMap);
    setDrawn(_itemW, itemWidth);
    setDrawn(_itemH, itemHeight);
    setDrawn(_start, startChar.empty() ? '0' : startChar[0]);
    // Comes last because setString computes the content size from the item width and height set
    // above.
    setString(text);
}

void TextAtlas::setString(const std::string& text) {
    setDrawn(_text, text);
    setContentSize({_itemW * static_cast<float>(text.size()), _itemH});
}

void TextAtlas::draw(Renderer& renderer, const AffineTransform& t, std::uint32_t) {
    auto frame = _map.frame();
    if (!frame || _itemW <= 0 || _itemH <= 0) return;
    const Rect fr = frame->getRect();
    // A tiny item width makes the quotient larger than any int.
    int perRow = clampToInteger<int>(fr.size.width / _itemW);
    if (perRow <= 0) return;
    for (std::size_t i = 0; i < _text.size(); ++i) {
        // Both sides go through unsigned char so that bytes above 127 do not turn negative. With
        // start '0', the character '7' is cell 7; at 5 cells per row that is row 1, column 2.
        int cell = static_cast<unsigned char>(_text[i]) - static_cast<unsigned char>(_start);
        int row = cell / perRow, col = cell % perRow;
        // Skips characters before the start one and rows that do not fit whole in the picture.
        if (cell < 0 || (static_cast<float>(row) + 1) * _itemH > fr.size.height) continue;
        TexturedQuad q;
        q.texture = frame->getTexture().get();
        q.textureRect = {fr.origin.x + static_cast<float>(col) * _itemW, fr.origin.y + static_cast<float>(row) * _itemH,
                         _itemW, _itemH};
        q.size = {_itemW, _itemH};
        // Placed by the index in the text, so a skipped character leaves a blank cell instead of
        // pulling the rest left.
        q.transform = t * AffineTransform{1, 0, 0, 1, _itemW * static_cast<float>(i), 0};
        q.color = displayedColor4();
        renderer.drawQuad(q);
    }
}

}  // namespace eng
