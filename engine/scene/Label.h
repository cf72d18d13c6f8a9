#pragma once
// A text node drawn with a TTF font (SDL_ttf). The font is a resource path such as
// "font/ccyt.TTF"; system-font labels (and fonts that cannot be read) use the package's
// CJK font, with Latin letters from the fallback font. Content size is the measured text,
// or the dimensions when set; the anchor defaults to the centre.
#include <memory>
#include <string>

#include "engine/render/TextLayout.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace eng {

class Label : public Node {
public:
    Label();

    static std::shared_ptr<Label> create();
    static std::shared_ptr<Label> createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                                Size dimensions = {}, TextHAlignment hAlign = TextHAlignment::Left,
                                                TextVAlignment vAlign = TextVAlignment::Top);
    static std::shared_ptr<Label> createWithSystemFont(const std::string& text, const std::string& fontName,
                                                       float fontSize, Size dimensions = {},
                                                       TextHAlignment hAlign = TextHAlignment::Left,
                                                       TextVAlignment vAlign = TextVAlignment::Top);

    void setString(const std::string& text);
    const std::string& getString() const { return _text; }

    // A TTF file path; empty means the system font.
    void setFontFile(const std::string& fontFile);
    const std::string& getFontFile() const { return _fontFile; }
    void setSystemFontName(const std::string& name);  // any name: drawn with the package font
    const std::string& getSystemFontName() const { return _systemFontName; }
    void setFontSize(float size);
    float getFontSize() const { return _fontSize; }

    // Colour baked into the glyphs; setColor / setOpacity of the node multiply on top.
    void setTextColor(Color4B color);
    Color4B getTextColor() const { return _textColor; }

    // Fixed box; 0 in a direction fits the text. A width wraps the lines at it.
    void setDimensions(float width, float height);
    Size getDimensions() const { return _dimensions; }
    void setWidth(float width) { setDimensions(width, _dimensions.height); }
    void setHeight(float height) { setDimensions(_dimensions.width, height); }
    // Wrap width without fixing the box width.
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return _maxLineWidth; }

    void setAlignment(TextHAlignment h);
    void setAlignment(TextHAlignment h, TextVAlignment v);
    void setHorizontalAlignment(TextHAlignment h);
    void setVerticalAlignment(TextVAlignment v);
    TextHAlignment getHorizontalAlignment() const { return _hAlign; }
    TextVAlignment getVerticalAlignment() const { return _vAlign; }

    void enableBold(bool bold = true);
    void enableUnderline(bool underline = true);

    int getStringNumLines() const { return _lines; }

    void draw(Renderer& renderer, const AffineTransform& transform, std::uint32_t flags) override;
    // The rendered text (updated on demand); null while there is nothing to show.
    std::shared_ptr<Texture> getTexture();

private:
    // The text picture is made again at the next draw.
    void invalidatePixels();
    TextRun run() const;
    TextLayoutOptions options() const;
    void relayout();

    std::string _text;
    std::string _fontFile;
    std::string _systemFontName;
    float _fontSize = 20;
    Color4B _textColor{255, 255, 255, 255};
    Size _dimensions;
    float _maxLineWidth = 0;
    TextHAlignment _hAlign = TextHAlignment::Left;
    TextVAlignment _vAlign = TextVAlignment::Top;
    bool _bold = false, _underline = false;
    int _lines = 0;
    bool _pixelsDirty = true;
    std::shared_ptr<Texture> _texture;
};

}  // namespace eng
