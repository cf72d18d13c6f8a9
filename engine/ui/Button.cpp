/*
 * Picks one of three pictures by state, draws it at the content size, then draws the title centred
 * over it. The title gets its transform, colour and opacity straight from the button's draw, so
 * the press zoom moves picture and title together. Disabled is tested before highlighted, so a
 * disabled button never zooms.
 */
#include "engine/ui/Button.h"

#include "engine/ui/Text.h"

namespace eng {

Button::Button() : _title(Label::create()) {
    setTouchEnabled(true);
    _title->setFontFile(Text::kDefaultFont);
    _title->setFontSize(24);
    _title->setAnchorPoint({0, 0});
}

std::shared_ptr<Button> Button::create() { return std::make_shared<Button>(); }

std::shared_ptr<Button> Button::create(const std::string& normal, const std::string& pressed,
                                       const std::string& disabled, TextureResType type) {
    auto b = create();
    b->loadTextures(normal, pressed, disabled, type);
    return b;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type) {
    bool frame = type == TextureResType::PLIST;
    loadTextureNormal({normal, frame, {}});
    // An empty name is skipped, so a pressed or disabled picture loaded earlier stays in place.
    if (!pressed.empty()) _pressed.load({pressed, frame, {}});
    if (!disabled.empty()) _disabled.load({disabled, frame, {}});
}

void Button::loadTextureNormal(const ImageRef& image) {
    // The picture sets the size only while the button has no width; a size chosen earlier is kept.
    if (_normal.load(image) && getContentSize().width <= 0) setContentSize(_normal.naturalSize());
}

Color3B Button::getTitleColor() const {
    Color4B c = _title->getTextColor();
    return {c.r, c.g, c.b};
}

void Button::draw(Renderer& renderer, const AffineTransform& t, std::uint32_t flags) {
    Size s = getContentSize();
    Color4B c = displayedColor4();
    bool disabled = !isEnabled() || !isBright();
    const WidgetImage* img = &_normal;
    AffineTransform at = t;
    if (disabled) {
        if (!_disabled.empty()) {
            img = &_disabled;
        } else {
            // Halves the colour channels and leaves alpha alone: 255 becomes 127, at the same
            // opacity.
            c = {static_cast<std::uint8_t>(c.r / 2), static_cast<std::uint8_t>(c.g / 2),
                 static_cast<std::uint8_t>(c.b / 2), c.a};
        }
    } else if (isHighlighted()) {
        if (!_pressed.empty()) img = &_pressed;
        if (_pressedAction && _zoomScale != 0) {
            // Grow around the centre.
            float k = 1 + _zoomScale;
            // Scaling works from the origin, so the shift puts the centre back. With k = 1.1 and
            // width 100 the shift is -5, and the picture spans -5 to 105.
            at = t * AffineTransform{k, 0, 0, k, s.width * (1 - k) / 2, s.height * (1 - k) / 2};
        }
    }
    img->draw(renderer, at, s, c, _scale9, _caps);
    if (!_title->getString().empty()) {
        Size ts = _title->getContentSize();
        // Copied at each draw, so the title follows changes in the button's displayed colour; the
        // text colour set by setTitleColor is separate.
        _title->setColor(getDisplayedColor());
        _title->setOpacity(getDisplayedOpacity());
        _title->draw(renderer, at * AffineTransform{1, 0, 0, 1, (s.width - ts.width) / 2, (s.height - ts.height) / 2},
                     flags);
    }
}

}  // namespace eng
