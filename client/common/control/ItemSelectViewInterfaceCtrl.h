#pragma once
// The view contract of the stepper (ItemSelectCtrl): where the value is shown and how a
// press changes it. This base does nothing but keep its data; views answer the same calls.
#include <memory>
#include <optional>
#include <string_view>

#include "engine/platform/Value.h"
#include "engine/scene/Node.h"

// View data of the number views: the node whose text holds the value, the amount per
// press and the optional bounds. `extra` carries what a custom view needs beyond these.
struct ItemSelectViewData {
    std::weak_ptr<eng::Node> node;
    double step = 1;
    std::optional<double> min;
    std::optional<double> max;
    eng::Value extra;
};

class ItemSelectViewInterfaceCtrl {
public:
    static constexpr std::string_view MODULE_PATH = "common/control/ItemSelectViewInterfaceCtrl";

    virtual ~ItemSelectViewInterfaceCtrl() = default;

    template <class T = ItemSelectViewInterfaceCtrl>
    static std::shared_ptr<T> onCreate(ItemSelectViewData data) {
        auto v = std::make_shared<T>();
        v->viewData = std::move(data);
        return v;
    }

    virtual void onEnter() {}
    virtual void onExit() {}
    virtual void update() {}

    virtual void virtual_SetCfg(ItemSelectViewData data) { viewData = std::move(data); }
    // The record itself: an owner may change a field and hand it back.
    virtual ItemSelectViewData& virtual_GetCfg() { return viewData; }
    virtual void virtual_Sub() {}
    virtual void virtual_Add() {}
    virtual void virtual_Set(double value) { (void)value; }
    // Nothing when the shown text is no number.
    virtual std::optional<double> virtual_Get() const { return std::nullopt; }

    ItemSelectViewData viewData;
};
