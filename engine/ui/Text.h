#pragma once
// A text widget over a TTF label. The node colour tints the text (layouts give the text
// colour that way); setTextColor sets the glyph colour itself. Its size follows the text
// unless a text area is set, in which the text wraps.
#include "engine/scene/Label.h"
#include "engine/ui/Widget.h"

namespace eng {

class Text : public Widget {
public:
    static constexpr const char* kDefaultFont = "font/ccyt.TTF";

    Text();
    static std::shared_ptr<Text> create();
    static std::shared_ptr<Text> create(const std::string& text, const std::string& font, float size);

    void setString(const std::string& text);
    const std::string& getString() const { return _label->getString(); }
    std::size_t getStringLength() const;
    void setFontName(const std::string& font);
    const std::string& getFontName() const { return _label->getFontFile(); }
    void setFontSize(float size);
    float getFontSize() const { return _label->getFontSize(); }
    void setTextColor(Color4B color) { _label->setTextColor(color); }
    Color4B getTextColor() const { return _label->getTextColor(); }
    // Wraps inside this box; (0, 0) goes back to fitting the text.
    void setTextAreaSize(Size size);
    Size getTextAreaSize() const { return _label->getDimensions(); }
    void setTextHorizontalAlignment(TextHAlignment a) { _label->setHorizontalAlignment(a); }
    void setTextVerticalAlignment(TextVAlignment a) { _label->setVerticalAlignment(a); }
    // Outlines are drawn as the plain text; kept so layouts and callers can ask for them.
    void enableOutline(Color4B color, int size = 1) {
        _outlineColor = color;
        _outlineSize = size;
    }
    int getOutlineSize() const { return _outlineSize; }
    Size getVirtualRendererSize() const { return _label->getContentSize(); }
    Label* getVirtualRenderer() const { return _label.get(); }

    void draw(Renderer& renderer, const AffineTransform& transform, std::uint32_t flags) override;

private:
    void fit();

    std::shared_ptr<Label> _label;
    Color4B _outlineColor;
    int _outlineSize = 0;
};

}  // namespace eng
