/*
 * Wraps a label that it owns and draws by hand, so the widget has to pass on size and tint itself.
 * Text, font and wrap changes go to the label first and then through fit, which copies the
 * measured size back. The tint is handed over at each draw.
 */
#include "engine/ui/Text.h"

#include "engine/ui/TextInputRules.h"

namespace eng {

Text::Text() : _label(Label::create()) {
    _label->setFontFile(kDefaultFont);
    _label->setFontSize(24);
    _label->setAnchorPoint({0, 0});
}

std::shared_ptr<Text> Text::create() { return std::make_shared<Text>(); }

std::shared_ptr<Text> Text::create(const std::string& text, const std::string& font, float size) {
    auto t = create();
    if (!font.empty()) t->setFontName(font);
    t->setFontSize(size);
    t->setString(text);
    return t;
}

// Call this after any label change that can alter its measured size, or the widget keeps its old
// box for layout and touch.
void Text::fit() { setContentSize(_label->getContentSize()); }

void Text::setString(const std::string& text) {
    _label->setString(text);
    fit();
}

std::size_t Text::getStringLength() const { return TextInputRules::length(getString()); }

void Text::setFontName(const std::string& font) {
    _label->setFontFile(font);
    fit();
}

void Text::setFontSize(float size) {
    _label->setFontSize(size);
    fit();
}

void Text::setTextAreaSize(Size size) {
    _label->setDimensions(size.width, size.height);
    fit();
}

void Text::draw(Renderer& renderer, const AffineTransform& t, std::uint32_t flags) {
    // The label is not in the tree: it takes this widget's displayed tint.
    _label->setColor(getDisplayedColor());
    _label->setOpacity(getDisplayedOpacity());
    _label->draw(renderer, t, flags);
}

}  // namespace eng
