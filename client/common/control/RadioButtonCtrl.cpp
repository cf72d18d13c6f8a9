/*
 * Keeps a set of check boxes down to one choice. A tap arrives at onBtnClicked, which finds the
 * key of the tapped box and lets selectBtn untick the others and tick it, between the two hooks.
 * Code can also call selectBtn directly, and it then runs the hooks itself unless told to be
 * silent.
 */
#include "client/common/control/RadioButtonCtrl.h"

#include "client/app/manager/SoundManager.h"
#include "client/base/WeakCall.h"

namespace {
constexpr int kSelected = static_cast<int>(eng::CheckBox::EventType::SELECTED);
constexpr int kUnselected = static_cast<int>(eng::CheckBox::EventType::UNSELECTED);
}  // namespace

RadioButtonCtrl::BtnTable RadioButtonCtrl::numbered(const std::vector<eng::CheckBox*>& boxes) {
    BtnTable table;
    for (std::size_t i = 0; i < boxes.size(); ++i) table.emplace_back(static_cast<int>(i + 1), boxes[i]);
    return table;
}

std::shared_ptr<RadioButtonCtrl> RadioButtonCtrl::onCreate(Config config) {
    auto ctrl = std::make_shared<RadioButtonCtrl>();
    for (auto& [key, box] : config.btnTable) {
        if (!box) continue;
        ctrl->_radioBtn.push_back({key, weakOf(box)});
    }
    // From here the boxes are held weakly only; the raw pointers are dropped so that none can
    // outlive its box.
    config.btnTable.clear();
    ctrl->_data = std::move(config);
    return ctrl;
}

void RadioButtonCtrl::onEnter() {
    for (auto& e : _radioBtn) {
        if (auto box = e.box.lock())
            box->addCheckBoxEventListener(weakCall(this, [](RadioButtonCtrl& self, eng::CheckBox* sender, auto type) {
                self.onBtnClicked(sender, static_cast<int>(type));
            }));
    }
}

void RadioButtonCtrl::onBtnClicked(eng::CheckBox* box, int eventType) {
    // The box stays alive through the hooks even if one of them removes it.
    auto hold = box ? box->shared_from_this() : nullptr;
    callCtrlHook(_data.prevFunction, _data.instance, box, eventType);
    // Unticking counts as a choice too: the box has just cleared itself, and selectBtn ticks it
    // again.
    if (eventType == kSelected || eventType == kUnselected) {
        SoundManager::Instance().playClickSound();
        for (auto& e : _radioBtn) {
            if (e.box.lock().get() == box) {
                // Silent, because the hooks around this loop already report the tap and would
                // otherwise run twice.
                selectBtn(e.key, true);
                break;
            }
        }
    }
    callCtrlHook(_data.nextFunction, _data.instance, box, eventType);
}

void RadioButtonCtrl::selectBtn(const eng::Value& key, bool silent) {
    // Stored before the hooks below, so on a direct call both see the new choice; on a tap the
    // first hook still sees the old one.
    _curSelectedIndex = key;
    std::shared_ptr<eng::CheckBox> chosen;
    for (auto& e : _radioBtn) {
        auto box = e.box.lock();
        if (!box) continue;
        if (e.key == key) {
            // If several boxes share the key, the first living one is ticked and the rest keep
            // their state.
            if (!chosen) chosen = box;
        } else {
            box->setSelected(false);
        }
    }
    if (!chosen) return;
    if (!silent) callCtrlHook(_data.prevFunction, _data.instance, chosen.get(), kSelected);
    chosen->setSelected(true);
    if (!silent) callCtrlHook(_data.nextFunction, _data.instance, chosen.get(), kSelected);
}
