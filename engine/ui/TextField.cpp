/*
 * Holds the real text apart from what the label shows, and tracks which single field receives
 * typed input. A released tap calls attachWithIME; typeText and typeBackspace then look up the
 * attached field and pass the input to insertText or deleteBackward. These change _text, call
 * refresh to rebuild the label, and then send the event, so listeners see the new state. setString
 * goes through refresh too but sends no event.
 */
#include "engine/ui/TextField.h"

#include "engine/ui/Text.h"
#include "engine/ui/TextInputRules.h"

namespace eng {

namespace {

// The one field that owns the keyboard; weak so a removed field lets go by itself.
std::weak_ptr<Node>& attached() {
    static std::weak_ptr<Node> field;
    return field;
}

}  // namespace

TextField::TextField() : _label(Label::create()) {
    setTouchEnabled(true);
    _label->setFontFile(Text::kDefaultFont);
    _label->setFontSize(24);
    _label->setAnchorPoint({0, 0});
}

TextField::~TextField() = default;

std::shared_ptr<TextField> TextField::create() { return std::make_shared<TextField>(); }

std::shared_ptr<TextField> TextField::create(const std::string& placeholder, const std::string& font, float size) {
    auto f = create();
    if (!font.empty()) f->setFontName(font);
    f->setFontSize(size);
    f->setPlaceHolder(placeholder);
    return f;
}

// Run this after any change to text, placeholder, mask, colour or font, since the label holds only
// a copy. A box that already has a width and height keeps it; otherwise it takes the label's size.
void TextField::refresh() {
    _label->setString(getDisplayedText());
    _label->setTextColor(_text.empty() ? _placeholderColor : _textColor);
    Size s = getContentSize();
    if (s.width <= 0 || s.height <= 0) setContentSize(_label->getContentSize());
}

std::string TextField::getDisplayedText() const {
    if (_text.empty()) return _placeholder;
    return _password ? TextInputRules::mask(_text, _mask) : _text;
}

void TextField::setString(const std::string& text) {
    _text = _maxLengthEnabled ? TextInputRules::truncate(text, static_cast<std::size_t>(_maxLength)) : text;
    refresh();
}

std::size_t TextField::getStringLength() const { return TextInputRules::length(_text); }

void TextField::setPlaceHolder(const std::string& text) {
    _placeholder = text;
    refresh();
}

void TextField::setMaxLengthEnabled(bool on) {
    _maxLengthEnabled = on;
    if (on) setString(_text);
}

void TextField::setMaxLength(int length) {
    // Negative lengths become 0, as the cast to size_t would turn them into a huge limit.
    _maxLength = length < 0 ? 0 : length;
    if (_maxLengthEnabled) setString(_text);
}

void TextField::addTextFieldEventListener(TextFieldCallback cb) {
    // An empty callback has to be caught here: wrapped in the lambda below it would look like a
    // valid listener and throw when called.
    if (!cb) {
        addEventListener(nullptr);
        return;
    }
    addEventListener(
        [cb = std::move(cb)](Widget* w, int e) { cb(static_cast<TextField*>(w), static_cast<EventType>(e)); });
}

void TextField::onTextFieldEvent(EventType type) { dispatchWidgetEvent(static_cast<int>(type)); }

bool TextField::isAttached() const { return attached().lock().get() == this; }

// Null when no field is attached or the attached one has been destroyed.
TextField* TextField::attachedField() { return dynamic_cast<TextField*>(attached().lock().get()); }

void TextField::attachWithIME() {
    if (isAttached()) return;
    // The other field lets go first, so its DETACH_WITH_IME arrives before this field's
    // ATTACH_WITH_IME and two fields never hold the keyboard at once.
    if (TextField* other = attachedField()) other->detachWithIME();
    attached() = weak_from_this();
    onTextFieldEvent(EventType::ATTACH_WITH_IME);
}

void TextField::detachWithIME() {
    if (!isAttached()) return;
    // Cleared before the event, so isAttached is already false for the listener.
    attached().reset();
    onTextFieldEvent(EventType::DETACH_WITH_IME);
}

bool TextField::insertText(const std::string& text) {
    if (text.empty()) return false;
    // The limit applies to the joined text, so a long insert is cut and not refused: with a
    // maximum of 5, "abc" plus "defg" gives "abcde". A full field ends up with the same text and
    // returns false without an event.
    std::string next = _text + text;
    if (_maxLengthEnabled && _maxLength > 0)
        next = TextInputRules::truncate(next, static_cast<std::size_t>(_maxLength));
    if (next == _text) return false;
    _text = std::move(next);
    refresh();
    onTextFieldEvent(EventType::INSERT_TEXT);
    return true;
}

bool TextField::deleteBackward() {
    if (_text.empty()) return false;
    _text = TextInputRules::dropLast(_text);
    refresh();
    onTextFieldEvent(EventType::DELETE_BACKWARD);
    return true;
}

bool TextField::typeText(const std::string& text) {
    TextField* f = attachedField();
    return f && f->insertText(text);
}

bool TextField::typeBackspace() {
    TextField* f = attachedField();
    return f && f->deleteBackward();
}

void TextField::releaseUpEvent() {
    Widget::releaseUpEvent();
    attachWithIME();
}

void TextField::onExit() {
    // A field that leaves the scene may still be alive in its owner's hands, so the weak pointer
    // alone would not release the keyboard.
    detachWithIME();
    Widget::onExit();
}

void TextField::draw(Renderer& renderer, const AffineTransform& t, std::uint32_t flags) {
    _label->setColor(getDisplayedColor());
    _label->setOpacity(getDisplayedOpacity());
    // Vertically centred in the box, from the left.
    Size s = getContentSize();
    Size ls = _label->getContentSize();
    // A box 40 high with a label 24 high shifts the text up by 8; a label taller than the box
    // hangs over equally at top and bottom.
    _label->draw(renderer, t * AffineTransform{1, 0, 0, 1, 0, (s.height - ls.height) / 2}, flags);
}

}  // namespace eng
