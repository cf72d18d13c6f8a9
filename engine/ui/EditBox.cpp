/*
 * Puts a background, a character filter chosen by input mode and its own events around a text
 * field. Typed text passes the filter before TextField::insertText sees it. Field events come back
 * through onTextFieldEvent, where the base class acts before the edit callback.
 */
#include "engine/ui/EditBox.h"

namespace eng {

EditBox::EditBox() = default;

std::shared_ptr<EditBox> EditBox::create(Size size, const ImageRef& background) {
    auto e = std::make_shared<EditBox>();
    e->setContentSize(size);
    e->setBackground(background);
    return e;
}

std::shared_ptr<EditBox> EditBox::create(Size size, const std::string& background, bool isFrame) {
    return create(size, ImageRef{background, isFrame, {}});
}

void EditBox::setInputFlag(InputFlag flag) {
    _flag = flag;
    setPasswordEnabled(flag == InputFlag::PASSWORD);
}

// Filters byte by byte: "12a.5" becomes "125" in NUMERIC and "12.5" in DECIMAL. Modes without a
// case pass everything. The text goes on to the base class even when nothing is left, and its
// result is returned.
bool EditBox::insertText(const std::string& text) {
    std::string keep;
    for (char ch : text) {
        bool digit = ch >= '0' && ch <= '9';
        switch (_mode) {
            case InputMode::NUMERIC:
                if (digit) keep += ch;
                break;
            case InputMode::PHONE_NUMBER:
                if (digit || ch == '+') keep += ch;
                break;
            case InputMode::DECIMAL:
                if (digit || ch == '.' || ch == '-') keep += ch;
                break;
            case InputMode::SINGLE_LINE:
                if (ch != '\n' && ch != '\r') keep += ch;
                break;
            default: keep += ch; break;
        }
    }
    return TextField::insertText(keep);
}

void EditBox::sendReturn() {
    if (_editCallback) {
        // Calling a copy keeps the running function alive if the handler replaces the listener.
        auto cb = _editCallback;
        cb(this, EditBoxEvent::RETURN);
    }
    // Detaching comes after RETURN, so any ENDED event it causes follows.
    detachWithIME();
}

void EditBox::onTextFieldEvent(EventType type) {
    TextField::onTextFieldEvent(type);
    if (!_editCallback) return;
    auto cb = _editCallback;
    switch (type) {
        case EventType::ATTACH_WITH_IME: cb(this, EditBoxEvent::BEGAN); break;
        case EventType::DETACH_WITH_IME: cb(this, EditBoxEvent::ENDED); break;
        default: cb(this, EditBoxEvent::CHANGED); break;
    }
}

void EditBox::draw(Renderer& renderer, const AffineTransform& t, std::uint32_t flags) {
    // Drawn first so that the text lies on top.
    _background.draw(renderer, t, getContentSize(), displayedColor4(), true, _caps);
    TextField::draw(renderer, t, flags);
}

}  // namespace eng
