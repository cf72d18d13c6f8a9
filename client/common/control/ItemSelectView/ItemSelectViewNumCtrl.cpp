/*
 * Steps a number that is kept as text: a press reads the text, parses it, moves it by the step,
 * limits it and writes it back. All access goes through readText and writeText, so the arithmetic
 * here does not depend on the kind of node.
 */
#include "client/common/control/ItemSelectView/ItemSelectViewNumCtrl.h"

#include <cstdio>

#include "client/rcs/Utils.h"
#include "client/rcs/ValueReader.h"

std::string ItemSelectViewNumCtrl::formatNumber(double value) {
    char buf[40];
    // Fourteen significant digits hide binary rounding noise: 0.1 + 0.2 is written as "0.3", and
    // 3.0 as "3".
    std::snprintf(buf, sizeof buf, "%.14g", value);
    return buf;
}

std::optional<double> ItemSelectViewNumCtrl::parseNumber(const std::string& text) { return values::numberOf(text); }

std::string ItemSelectViewNumCtrl::readText() const { return Utils::utils::getLabelText(viewData.node.lock().get()); }

void ItemSelectViewNumCtrl::writeText(const std::string& text) {
    Utils::utils::setLabelText(viewData.node.lock().get(), text);
}

std::optional<double> ItemSelectViewNumCtrl::virtual_Get() const { return parseNumber(readText()); }

void ItemSelectViewNumCtrl::virtual_Set(double value) { writeText(formatNumber(value)); }

void ItemSelectViewNumCtrl::virtual_Sub() {
    auto cur = virtual_Get();
    if (!cur) return;  // a text that is no number cannot be stepped
    double v = *cur - viewData.step;
    // With 3 shown, step 5 and min 1, 3 - 5 = -2 becomes 1.
    if (viewData.min && v < *viewData.min) v = *viewData.min;
    virtual_Set(v);
}

void ItemSelectViewNumCtrl::virtual_Add() {
    auto cur = virtual_Get();
    if (!cur) return;
    double v = *cur + viewData.step;
    if (viewData.max && v > *viewData.max) v = *viewData.max;
    virtual_Set(v);
}
