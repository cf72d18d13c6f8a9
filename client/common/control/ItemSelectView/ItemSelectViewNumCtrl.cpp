#include "client/common/control/ItemSelectView/ItemSelectViewNumCtrl.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/scene/Label.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/TextField.h"

std::string ItemSelectViewNumCtrl::formatNumber(double value) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14g", value);
    return buf;
}

std::optional<double> ItemSelectViewNumCtrl::parseNumber(const std::string& text) {
    const char* s = text.c_str();
    while (*s == ' ' || *s == '\t') ++s;
    if (!*s) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(s, &end);
    if (end == s || errno == ERANGE || !std::isfinite(v)) return std::nullopt;
    while (*end == ' ' || *end == '\t') ++end;
    if (*end) return std::nullopt;
    return v;
}

std::string ItemSelectViewNumCtrl::readText() const {
    auto node = viewData.node.lock();
    if (auto* t = dynamic_cast<eng::Text*>(node.get())) return t->getString();
    if (auto* l = dynamic_cast<eng::Label*>(node.get())) return l->getString();
    if (auto* a = dynamic_cast<eng::TextAtlas*>(node.get())) return a->getString();
    if (auto* f = dynamic_cast<eng::TextField*>(node.get())) return f->getString();
    return {};
}

void ItemSelectViewNumCtrl::writeText(const std::string& text) {
    auto node = viewData.node.lock();
    if (auto* t = dynamic_cast<eng::Text*>(node.get())) t->setString(text);
    else if (auto* l = dynamic_cast<eng::Label*>(node.get())) l->setString(text);
    else if (auto* a = dynamic_cast<eng::TextAtlas*>(node.get())) a->setString(text);
    else if (auto* f = dynamic_cast<eng::TextField*>(node.get())) f->setString(text);
}

std::optional<double> ItemSelectViewNumCtrl::virtual_Get() const { return parseNumber(readText()); }

void ItemSelectViewNumCtrl::virtual_Set(double value) { writeText(formatNumber(value)); }

void ItemSelectViewNumCtrl::virtual_Sub() {
    auto cur = virtual_Get();
    if (!cur) return;  // a text that is no number cannot be stepped
    double v = *cur - viewData.step;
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
