/*
 * Draws a background and, while selected, a cross over it, both at the content size. A release
 * lets the base class act first, then flips the state, then reports it, so a listener that calls
 * isSelected already gets the new value.
 */
#include "engine/ui/CheckBox.h"

namespace eng {

CheckBox::CheckBox() { setTouchEnabled(true); }

std::shared_ptr<CheckBox> CheckBox::create() { return std::make_shared<CheckBox>(); }

std::shared_ptr<CheckBox> CheckBox::create(const std::string& background, const std::string& cross, bool isFrame) {
    auto c = create();
    c->loadTextures({background, isFrame, {}}, {}, {cross, isFrame, {}});
    return c;
}

void CheckBox::loadTextures(const ImageRef& background, const ImageRef& backgroundSelected, const ImageRef& cross,
                            const ImageRef& backgroundDisabled, const ImageRef& crossDisabled) {
    _bg.load(background);
    // Background and cross are loaded on every call, while an empty reference for the other three
    // keeps what they had.
    if (!backgroundSelected.empty()) _bgSelected.load(backgroundSelected);
    _cross.load(cross);
    if (!backgroundDisabled.empty()) _bgDisabled.load(backgroundDisabled);
    if (!crossDisabled.empty()) _crossDisabled.load(crossDisabled);
    if (getContentSize().width <= 0 && !_bg.empty()) setContentSize(_bg.naturalSize());
}

void CheckBox::addCheckBoxEventListener(CheckBoxCallback cb) {
    // A null callback must clear the listener; wrapped in the lambda below it would look like a
    // valid one and throw when called.
    if (!cb) {
        addEventListener(nullptr);
        return;
    }
    // The event type travels through the base listener as a plain int, and is cast back here for
    // the typed callback.
    addEventListener(
        [cb = std::move(cb)](Widget* w, int e) { cb(static_cast<CheckBox*>(w), static_cast<EventType>(e)); });
}

void CheckBox::releaseUpEvent() {
    Widget::releaseUpEvent();
    setSelected(!_selected);
    dispatchWidgetEvent(static_cast<int>(_selected ? EventType::SELECTED : EventType::UNSELECTED));
}

void CheckBox::draw(Renderer& renderer, const AffineTransform& t, std::uint32_t) {
    Size s = getContentSize();
    Color4B c = displayedColor4();
    bool disabled = !isEnabled() || !isBright();
    const WidgetImage* bg = &_bg;
    // A disabled box without a disabled background goes on to the highlighted test, and ends with
    // the normal background if that fails too.
    if (disabled && !_bgDisabled.empty()) bg = &_bgDisabled;
    else if (isHighlighted() && !_bgSelected.empty()) bg = &_bgSelected;
    bg->draw(renderer, t, s, c);
    if (_selected) {
        const WidgetImage* cross = disabled && !_crossDisabled.empty() ? &_crossDisabled : &_cross;
        cross->draw(renderer, t, s, c);
    }
}

}  // namespace eng
