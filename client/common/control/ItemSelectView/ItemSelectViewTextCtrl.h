#pragma once
// Stepper view over an edit box: the value is the edit box's text.
#include "client/common/control/ItemSelectView/ItemSelectViewNumCtrl.h"

class ItemSelectViewTextCtrl : public ItemSelectViewNumCtrl {
public:
    static constexpr std::string_view MODULE_PATH = "common/control/ItemSelectView/ItemSelectViewTextCtrl";

protected:
    std::string readText() const override;
    void writeText(const std::string& text) override;
};
