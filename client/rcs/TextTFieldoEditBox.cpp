/*
 * Swaps a layout's text field for an edit box in two steps. First a box is made with just a size
 * and a background, then init moves the field's place in the tree, its limits, colours and text
 * over to it. The box must already be held by a shared pointer when init runs, because it adds
 * itself to the field's parent.
 */
#include "client/rcs/TextTFieldoEditBox.h"

#include <algorithm>

std::shared_ptr<TextTFieldoEditBox> TextTFieldoEditBox::create(eng::TextField* field) {
    auto box = std::make_shared<TextTFieldoEditBox>();
    eng::Size size = field ? field->getContentSize() : eng::Size{};
    // A field 200 wide gives a box 190 wide; one narrower than 10 gives width 0, not a negative
    // one.
    box->setContentSize({std::max(0.0f, size.width - 10), size.height});
    box->setBackground(eng::ImageRef{std::string(BACKGROUND), false, {}});
    return box;
}

void TextTFieldoEditBox::init(eng::TextField* field) {
    if (!field) return;
    auto keep = field->shared_from_this();  // the field may go with its parent's hold below
    setName(field->getName());
    if (auto* parent = field->getParent()) parent->addChild(shared_from_this(), field->getLocalZOrder());
    setAnchorPoint(field->getAnchorPoint());
    setPosition(field->getPosition());
    int length = field->isMaxLengthEnabled() ? field->getMaxLength() : 0;
    setMaxLengthEnabled(true);
    // A limit that is off, zero or negative becomes kUnlimitedLength.
    setMaxLength(length > 0 ? length : kUnlimitedLength);
    setPlaceHolder(field->getPlaceHolder());
    // A box of this class hands on its kept members instead of what the field getters report.
    if (auto* prev = dynamic_cast<TextTFieldoEditBox*>(field)) {
        _fontSize = prev->_fontSize;
        _holderColor = prev->_holderColor;
        _fontColor = prev->_fontColor;
    } else {
        _fontSize = field->getFontSize();
        _holderColor = field->getPlaceHolderColor();
        _fontColor = field->getTextColor();
    }
    setFontSize(_fontSize);
    setPlaceHolderColor(_holderColor);
    setTextColor(_fontColor);
    if (field->isPasswordEnabled()) setInputFlag(InputFlag::PASSWORD);
    setText(field->getString());
    field->removeFromParent();
}
