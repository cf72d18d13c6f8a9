/*
 * Replaces a layout's text field with an edit box, first detaching the box of an earlier call. The
 * placeholder colour is set before init, which copies it from the field.
 */
#include "client/rcs/TextTFieldoEditBox.h"
#include "client/rcs/Utils.h"
#include "engine/ui/TextField.h"

namespace Utils::utils {

std::shared_ptr<TextTFieldoEditBox> registerField(eng::Node* previous, eng::TextField* textField) {
    if (previous) previous->removeFromParent();
    if (!textField) return nullptr;
    textField->setPlaceHolderColor(eng::Color3B{180, 175, 162});
    auto box = TextTFieldoEditBox::create(textField);
    if (box) box->init(textField);
    return box;
}

}  // namespace Utils::utils
