/*
 * Uses the edit box's own text when the node is one. Any other node, or one already gone (the cast
 * of null gives null), takes the number view's label path.
 */
#include "client/common/control/ItemSelectView/ItemSelectViewTextCtrl.h"

#include "engine/ui/EditBox.h"

std::string ItemSelectViewTextCtrl::readText() const {
    auto node = viewData.node.lock();
    if (auto* box = dynamic_cast<eng::EditBox*>(node.get())) return box->getText();
    return ItemSelectViewNumCtrl::readText();
}

void ItemSelectViewTextCtrl::writeText(const std::string& text) {
    auto node = viewData.node.lock();
    if (auto* box = dynamic_cast<eng::EditBox*>(node.get())) box->setText(text);
    else ItemSelectViewNumCtrl::writeText(text);
}
