#pragma once
// A one-line text entry. A tap attaches it to the keyboard (ATTACH_WITH_IME), a tap on
// another field or detachWithIME lets go (DETACH_WITH_IME). On the desktop the typed text is
// injected: TextField::typeText / typeBackspace reach the attached field (the platform
// layer and the scripted driver call them). Length limits count characters; a password
// field shows one mask per character but keeps the text.
#include <memory>

#include "engine/scene/Label.h"
#include "engine/ui/Widget.h"

namespace eng {

class TextField : public Widget {
public:
    enum class EventType { ATTACH_WITH_IME = 0, DETACH_WITH_IME, INSERT_TEXT, DELETE_BACKWARD };
    using TextFieldCallback = std::function<void(TextField* sender, EventType type)>;

    TextField();
    ~TextField() override;
    static std::shared_ptr<TextField> create();
    static std::shared_ptr<TextField> create(const std::string& placeholder, const std::string& font, float size);

    // Cut to the maximum length when one is on.
    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    std::size_t getStringLength() const;
    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return _placeholder; }
    void setPlaceHolderColor(Color3B color) {
        _placeholderColor = {color.r, color.g, color.b, 255};
        refresh();
    }
    void setPlaceHolderColor(Color4B color) {
        _placeholderColor = color;
        refresh();
    }
    Color4B getPlaceHolderColor() const { return _placeholderColor; }
    void setTextColor(Color4B color) {
        _textColor = color;
        refresh();
    }
    Color4B getTextColor() const { return _textColor; }
    void setFontName(const std::string& font) {
        _label->setFontFile(font);
        refresh();
    }
    const std::string& getFontName() const { return _label->getFontFile(); }
    void setFontSize(float size) {
        _label->setFontSize(size);
        refresh();
    }
    float getFontSize() const { return _label->getFontSize(); }
    void setMaxLengthEnabled(bool on);
    bool isMaxLengthEnabled() const { return _maxLengthEnabled; }
    // 0 is no limit.
    void setMaxLength(int length);
    int getMaxLength() const { return _maxLength; }
    void setPasswordEnabled(bool on) {
        _password = on;
        refresh();
    }
    bool isPasswordEnabled() const { return _password; }
    void setPasswordStyleText(const std::string& mask) {
        _mask = mask.empty() ? "*" : mask;
        refresh();
    }
    // Text as drawn (placeholder when empty, masks for a password).
    std::string getDisplayedText() const;
    void addTextFieldEventListener(TextFieldCallback cb);

    // Keyboard focus.
    void attachWithIME();
    void detachWithIME();
    bool isAttached() const;
    // Typed input for the attached field; false when the text did not change.
    virtual bool insertText(const std::string& text);
    virtual bool deleteBackward();
    static bool typeText(const std::string& text);
    static bool typeBackspace();
    static TextField* attachedField();

    void onExit() override;
    void draw(Renderer& renderer, const AffineTransform& transform, std::uint32_t flags) override;

protected:
    void releaseUpEvent() override;
    virtual void onTextFieldEvent(EventType type);
    void refresh();

private:
    std::shared_ptr<Label> _label;
    std::string _text;
    std::string _placeholder;
    Color4B _placeholderColor{191, 191, 191, 255};
    Color4B _textColor{255, 255, 255, 255};
    bool _maxLengthEnabled = false;
    int _maxLength = 0;
    bool _password = false;
    std::string _mask = "*";
};

}  // namespace eng
