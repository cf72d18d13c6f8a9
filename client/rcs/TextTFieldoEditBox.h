#pragma once
// An edit box that takes the place of a text field of a layout, keeping its name, place,
// limits, placeholder, colours, password mode and text; getString / setString keep code
// written for the field working. A box made from another such box takes over its kept
// font size and colours.
#include <memory>
#include <string_view>

#include "engine/ui/EditBox.h"

class TextTFieldoEditBox : public eng::EditBox {
public:
    static constexpr std::string_view MODULE_PATH = "rcs.TextTFieldoEditBox";
    static constexpr std::string_view BACKGROUND = "common/big/img_input_bg.png";
    static constexpr int kUnlimitedLength = 999;

    // 10 points narrower than the field and as high, on the input background; not yet
    // initialised from the field (init does that).
    static std::shared_ptr<TextTFieldoEditBox> create(eng::TextField* field);
    // Takes over the field, then removes it from its parent.
    void init(eng::TextField* field);

    float _fontSize = 0;
    eng::Color4B _holderColor;
    eng::Color4B _fontColor;
};
