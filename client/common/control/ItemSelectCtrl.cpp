/*
 * Links a subtract and an add button to a separate view object that handles the value. onCreate
 * chooses the view's module path and has the registry build it, onEnter attaches the buttons and
 * starts the view, and a touch runs the owner's hooks around sub or add. Value and settings calls
 * are passed on to the view; without one they do nothing or return empty, though the buttons still
 * click and call their hooks.
 */
#include "client/common/control/ItemSelectCtrl.h"

#include "client/app/manager/SoundManager.h"
#include "client/base/WeakCall.h"
#include "client/common/control/ItemSelectViewRegistry.h"
#include "engine/core/Log.h"

namespace {
constexpr int kEnded = static_cast<int>(eng::Widget::TouchEventType::ENDED);

}  // namespace

// The last dot or slash ends the folder: an own path "a.b.C" with the class "V" would give
// "a.b.ItemSelectView.V".
std::string ItemSelectCtrl::viewModulePath(std::string_view viewClass) {
    std::string_view own = MODULE_PATH;
    auto cut = own.find_last_of("./");
    std::string folder(cut == std::string_view::npos ? std::string_view{} : own.substr(0, cut));
    return folder + ".ItemSelectView." + std::string(viewClass);
}

std::shared_ptr<ItemSelectCtrl> ItemSelectCtrl::onCreate(Config config) {
    auto ctrl = std::make_shared<ItemSelectCtrl>();
    ctrl->_subBtn = weakOf(config.subBtn);
    ctrl->_addBtn = weakOf(config.addBtn);
    config.subBtn = config.addBtn = nullptr;
    // Stays empty for an unknown view type, which skips the registry and ends in the log line
    // below.
    std::string path;
    if (config.viewType == "CUSTOM") path = config.viewPath;
    else if (config.viewType == "NUM") path = viewModulePath("ItemSelectViewNumCtrl");
    else if (config.viewType == "NUM_TEXT") path = viewModulePath("ItemSelectViewTextCtrl");
    // Has to come before config is moved into _data, since the view data and the log text are read
    // from it.
    if (!path.empty()) ctrl->_view_ctrl = ItemSelectViewRegistry::instance().create(path, config.viewData);
    if (!ctrl->_view_ctrl) eng::log::error("ItemSelectCtrl: no view for type " + config.viewType + " path " + path);
    ctrl->_data = std::move(config);
    return ctrl;
}

void ItemSelectCtrl::onEnter() {
    // Both buttons share this wiring, with the member pointer choosing the handler; a button that
    // is absent or gone is skipped.
    auto listen = [this](const std::weak_ptr<eng::Widget>& button, void (ItemSelectCtrl::*onTouch)(eng::Widget*, int)) {
        if (auto b = button.lock())
            b->addTouchEventListener(weakCall(this, [onTouch](ItemSelectCtrl& self, eng::Widget* sender, auto type) {
                (self.*onTouch)(sender, static_cast<int>(type));
            }));
    };
    listen(_subBtn, &ItemSelectCtrl::onClickedSub);
    listen(_addBtn, &ItemSelectCtrl::onClickedAdd);
    if (_view_ctrl) _view_ctrl->onEnter();
}

void ItemSelectCtrl::onExit() {
    if (_view_ctrl) _view_ctrl->onExit();
}

void ItemSelectCtrl::onClickedSub(eng::Widget* button, int eventType) {
    callCtrlHook(_data.subPrevFunction, _data.instance, button, eventType);
    // The hooks get each event type passed in, but the value changes only on ENDED, so the second
    // hook can then read the new value.
    if (eventType == kEnded) {
        SoundManager::Instance().playClickSound();
        sub();
    }
    callCtrlHook(_data.subNextFunction, _data.instance, button, eventType);
}

void ItemSelectCtrl::onClickedAdd(eng::Widget* button, int eventType) {
    callCtrlHook(_data.addPrevFunction, _data.instance, button, eventType);
    if (eventType == kEnded) {
        SoundManager::Instance().playClickSound();
        add();
    }
    callCtrlHook(_data.addNextFunction, _data.instance, button, eventType);
}

void ItemSelectCtrl::sub() {
    if (_view_ctrl) _view_ctrl->virtual_Sub();
}
void ItemSelectCtrl::add() {
    if (_view_ctrl) _view_ctrl->virtual_Add();
}
void ItemSelectCtrl::set(double value) {
    if (_view_ctrl) _view_ctrl->virtual_Set(value);
}
// An empty result means either that there is no view or that the view itself reports no value.
std::optional<double> ItemSelectCtrl::get() const { return _view_ctrl ? _view_ctrl->virtual_Get() : std::nullopt; }
void ItemSelectCtrl::setCfg(ItemSelectViewData data) {
    if (_view_ctrl) _view_ctrl->virtual_SetCfg(std::move(data));
}
// Points at the very object the view refers to, not a copy, so edits reach it directly.
ItemSelectViewData* ItemSelectCtrl::getCfg() { return _view_ctrl ? &_view_ctrl->virtual_GetCfg() : nullptr; }
