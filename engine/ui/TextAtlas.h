#pragma once
// Digits (or any run of characters) from a strip picture of equal cells: the cell of a
// character is its distance from the start character. Characters outside the strip are
// skipped.
#include "engine/ui/Widget.h"
#include "engine/ui/WidgetImage.h"

namespace eng {

class TextAtlas : public Widget {
public:
    static std::shared_ptr<TextAtlas> create();
    static std::shared_ptr<TextAtlas> create(const std::string& text, const std::string& charMap, float itemWidth,
                                             float itemHeight, const std::string& startChar);

    void setProperty(const std::string& text, const std::string& charMap, float itemWidth, float itemHeight,
                     const std::string& startChar);
    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    std::size_t getStringLength() const { return _text.size(); }

    void draw(Renderer& renderer, const AffineTransform& transform, std::uint32_t flags) override;

private:
    WidgetImage _map;
    std::string _text;
    float _itemW = 0, _itemH = 0;
    char _start = '0';
};

}  // namespace eng
