#pragma once
// Stepper view over a text label: the value lives only in the label's text. Bounds act in
// the direction of the press only (minus checks `min`, plus checks `max`).
#include <string>

#include "client/common/control/ItemSelectViewInterfaceCtrl.h"

class ItemSelectViewNumCtrl : public ItemSelectViewInterfaceCtrl {
public:
    static constexpr std::string_view MODULE_PATH = "common/control/ItemSelectView/ItemSelectViewNumCtrl";

    void virtual_Sub() override;
    void virtual_Add() override;
    void virtual_Set(double value) override;
    std::optional<double> virtual_Get() const override;

    // The shortest text of a number ("3", "2.5").
    static std::string formatNumber(double value);
    static std::optional<double> parseNumber(const std::string& text);

protected:
    // Text of the node (labels, texts, text fields); "" when it shows none.
    virtual std::string readText() const;
    virtual void writeText(const std::string& text);
};
