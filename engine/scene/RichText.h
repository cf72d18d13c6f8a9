#pragma once
// Styled text in one node: elements of text (font face, colour, size, bold, underline) and
// line breaks, laid out with line wrap at the node's width. Elements come from calls or
// from markup such as
//   <font face='font/ccyt.TTF' color='#a06845' size='20'>get <font color='#ff0000'><b>500</b></font> gold</font>
// (tags font, b, u, i, br; other tags are kept as plain nesting; entities &lt; &gt; &amp; &quot; &apos; &#N;).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/TextLayout.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace eng {

class RichElement {
public:
    enum class Type { Text, NewLine };
    virtual ~RichElement() = default;
    Type getType() const { return _type; }
    int getTag() const { return _tag; }

protected:
    RichElement(Type type, int tag) : _type(type), _tag(tag) {}
    Type _type;
    int _tag;
};

class RichElementText : public RichElement {
public:
    static constexpr unsigned kItalicsFlag = 1, kBoldFlag = 2, kUnderlineFlag = 4;

    RichElementText(int tag, Color3B color, std::uint8_t opacity, std::string text, std::string fontName,
                    float fontSize, unsigned flags)
        : RichElement(Type::Text, tag),
          color(color),
          opacity(opacity),
          text(std::move(text)),
          fontName(std::move(fontName)),
          fontSize(fontSize),
          flags(flags) {}
    static std::shared_ptr<RichElementText> create(int tag, Color3B color, std::uint8_t opacity, std::string text,
                                                   std::string fontName, float fontSize, unsigned flags = 0) {
        return std::make_shared<RichElementText>(tag, color, opacity, std::move(text), std::move(fontName), fontSize,
                                                 flags);
    }

    Color3B color;
    std::uint8_t opacity;
    std::string text;
    std::string fontName;  // a font file, or a system font name (drawn with the package font)
    float fontSize;
    unsigned flags;
};

class RichElementNewLine : public RichElement {
public:
    explicit RichElementNewLine(int tag) : RichElement(Type::NewLine, tag) {}
    static std::shared_ptr<RichElementNewLine> create(int tag, Color3B = {}, std::uint8_t = 255) {
        return std::make_shared<RichElementNewLine>(tag);
    }
};

class RichText : public Node {
public:
    RichText();

    static std::shared_ptr<RichText> create();
    // nullptr when the markup is not well formed.
    static std::shared_ptr<RichText> createWithXML(const std::string& xml);

    // Replaces the elements with the markup's; false (elements unchanged) when malformed.
    bool initWithXML(const std::string& xml);
    // The elements markup gives, or nothing when it is malformed (with the reason).
    static std::optional<std::vector<std::shared_ptr<RichElement>>> parseXML(const std::string& xml,
                                                                             std::string* error = nullptr);

    void pushBackElement(std::shared_ptr<RichElement> element);
    void insertElement(std::shared_ptr<RichElement> element, int index);
    void removeElement(int index);
    void removeAllElements();
    const std::vector<std::shared_ptr<RichElement>>& getElements() const { return _elements; }

    // Style of text outside any font tag.
    void setDefaultFont(const std::string& face, float size, Color3B color);

    // true: the node takes the size of its text on one line per break (no wrapping);
    // false (default): it keeps the size set on it and wraps the text at that width.
    void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return _adaptToText; }
    void setContentSize(Size size) override;
    void setHorizontalAlignment(TextHAlignment h);

    // Size the text needs (at the wrap width when wrapping).
    Size getTextSize() const { return _textSize; }
    int getLineCount() const { return _lines; }
    // All the text, without styles (tests, accessibility).
    std::string getPlainText() const;

    void formatText();
    void draw(Renderer& renderer, const AffineTransform& transform, std::uint32_t flags) override;
    std::shared_ptr<Texture> getTexture();

private:
    // The text picture is made again at the next draw.
    void invalidatePixels();
    std::vector<TextRun> runs() const;
    TextLayoutOptions options() const;

    std::vector<std::shared_ptr<RichElement>> _elements;
    std::string _defaultFace;
    float _defaultSize = 20;
    Color3B _defaultColor{255, 255, 255};
    bool _adaptToText = false;
    Size _customSize;
    TextHAlignment _hAlign = TextHAlignment::Left;
    Size _textSize;
    int _lines = 0;
    bool _pixelsDirty = true;
    std::shared_ptr<Texture> _texture;
};

}  // namespace eng
