#pragma once
// Stepper view over an edit box: the value is the edit box's text. The number view already
// reads and writes an edit box as the text field it is, so this view adds only its module path.
#include "client/common/control/ItemSelectView/ItemSelectViewNumCtrl.h"

class ItemSelectViewTextCtrl : public ItemSelectViewNumCtrl {
public:
    static constexpr std::string_view MODULE_PATH = "common/control/ItemSelectView/ItemSelectViewTextCtrl";
};
