#pragma once
// An edit box: a text field over a nine-sliced background, with the edit-box vocabulary
// (text, input flag and mode, began / changed / ended / return events). Numeric modes keep
// only the characters a number can have.
#include "engine/core/VisibleChange.h"
#include "engine/ui/TextField.h"
#include "engine/ui/WidgetImage.h"

namespace eng {

class EditBox : public TextField {
public:
    enum class InputFlag {
        PASSWORD = 0,
        SENSITIVE,
        INITIAL_CAPS_WORD,
        INITIAL_CAPS_SENTENCE,
        INITIAL_CAPS_ALL_CHARACTERS,
        LOWERCASE_ALL_CHARACTERS
    };
    enum class InputMode { ANY = 0, EMAIL_ADDRESS, NUMERIC, PHONE_NUMBER, URL, DECIMAL, SINGLE_LINE };
    enum class EditBoxEvent { BEGAN = 0, CHANGED, ENDED, RETURN };
    using EditBoxCallback = std::function<void(EditBox* sender, EditBoxEvent event)>;

    EditBox();
    static std::shared_ptr<EditBox> create(Size size, const ImageRef& background);
    static std::shared_ptr<EditBox> create(Size size, const std::string& background, bool isFrame = false);

    void setBackground(const ImageRef& image) { _background.load(image); }
    void setBackgroundCapInsets(Rect caps) { setDrawn(_caps, caps); }
    void setText(const std::string& text) { setString(text); }
    const std::string& getText() const { return getString(); }
    void setFontColor(Color3B c) { setTextColor({c.r, c.g, c.b, 255}); }
    void setPlaceholderFontColor(Color3B c) { setPlaceHolderColor(c); }
    void setPlaceholderFontSize(float) {}  // one font size for both, as the field has
    void setInputFlag(InputFlag flag);
    InputFlag getInputFlag() const { return _flag; }
    void setInputMode(InputMode mode) { _mode = mode; }
    InputMode getInputMode() const { return _mode; }
    // Editing events; binding again replaces the earlier one.
    void setEditBoxEventListener(EditBoxCallback cb) { _editCallback = std::move(cb); }
    // Enter pressed while editing.
    void sendReturn();

    bool insertText(const std::string& text) override;
    void draw(Renderer& renderer, const AffineTransform& transform, std::uint32_t flags) override;

protected:
    void onTextFieldEvent(EventType type) override;

private:
    WidgetImage _background;
    Rect _caps;
    InputFlag _flag = InputFlag::INITIAL_CAPS_ALL_CHARACTERS;
    InputMode _mode = InputMode::ANY;
    EditBoxCallback _editCallback;
};

}  // namespace eng
