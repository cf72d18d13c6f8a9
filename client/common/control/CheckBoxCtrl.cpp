/*
 * Runs a group of check boxes whose ticks are read and written as a text of positions counted from
 * 1. Taps arrive through the listeners set in onEnter and go to onBtnClicked, while selectBtn
 * ticks boxes from code through selectOneBtn. Both ways call the same owner hooks, but only a tap
 * plays the click sound. Boxes are held weakly: one that has gone keeps its position and is
 * skipped.
 */
#include "client/common/control/CheckBoxCtrl.h"

#include <cstdio>
#include <optional>

#include "client/app/manager/SoundManager.h"
#include "client/base/WeakCall.h"

namespace {
constexpr int kSelected = static_cast<int>(eng::CheckBox::EventType::SELECTED);
constexpr int kUnselected = static_cast<int>(eng::CheckBox::EventType::UNSELECTED);

// A whole number of decimal digits with optional spaces around, as positions are written.
std::optional<int> parsePosition(std::string_view piece) {
    while (!piece.empty() && piece.front() == ' ') piece.remove_prefix(1);
    while (!piece.empty() && piece.back() == ' ') piece.remove_suffix(1);
    // At most nine digits keep the value within 999999999, so the int arithmetic below cannot
    // overflow.
    if (piece.empty() || piece.size() > 9) return std::nullopt;
    int v = 0;
    for (char c : piece) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}
}  // namespace

std::shared_ptr<CheckBoxCtrl> CheckBoxCtrl::onCreate(Config config) {
    auto ctrl = std::make_shared<CheckBoxCtrl>();
    for (auto* box : config.btnTable) ctrl->_checkboxBtn.push_back(weakOf(box));
    // The raw pointers are dropped once the weak references exist, so _data never holds one to a
    // destroyed box.
    config.btnTable.clear();
    ctrl->_data = std::move(config);
    return ctrl;
}

void CheckBoxCtrl::onEnter() {
    for (auto& w : _checkboxBtn) {
        if (auto box = w.lock())
            box->addCheckBoxEventListener(weakCall(this, [](CheckBoxCtrl& self, eng::CheckBox* sender, auto type) {
                self.onBtnClicked(sender, static_cast<int>(type));
            }));
    }
}

void CheckBoxCtrl::onBtnClicked(eng::CheckBox* box, int eventType) {
    // Keeps the box alive until the second hook returns, even if the first one removes it from the
    // window.
    auto hold = box ? box->shared_from_this() : nullptr;
    callCtrlHook(_data.prevFunction, _data.instance, box, eventType);
    SoundManager::Instance().playClickSound();
    callCtrlHook(_data.nextFunction, _data.instance, box, eventType);
}

std::string CheckBoxCtrl::getSelectedIndex(const std::string& separator, int width) const {
    std::string out;
    bool first = true;
    for (std::size_t i = 0; i < _checkboxBtn.size(); ++i) {
        auto box = _checkboxBtn[i].lock();
        if (!box || !box->isSelected()) continue;
        char buf[32];
        // The width is a minimum: with width 2, index 6 gives "07", while position 120 stays
        // "120".
        std::snprintf(buf, sizeof buf, "%0*d", width > 0 ? width : 1, static_cast<int>(i + 1));
        if (!first) out += separator;
        out += buf;
        first = false;
    }
    return out;
}

// A text from getSelectedIndex reads back correctly only with the same separator and width.
// Without a separator the width must also cover the largest position: boxes 1 and 12 at width 1
// give "112", which reads as 1, 1 and 2.
void CheckBoxCtrl::selectBtn(const std::string& text, const std::string& separator, int width, bool silent) {
    for (auto& w : _checkboxBtn)
        if (auto box = w.lock()) box->setSelected(false);
    std::vector<std::string_view> pieces;
    std::string_view rest = text;
    if (separator.empty()) {
        std::size_t step = width > 0 ? static_cast<std::size_t>(width) : 1;
        for (std::size_t at = 0; at + step <= rest.size(); at += step) pieces.push_back(rest.substr(at, step));
    } else {
        while (true) {
            auto cut = rest.find(separator);
            // At the last piece cut is npos, so substr takes the whole rest. An empty text gives
            // one empty piece, which parsePosition rejects.
            pieces.push_back(rest.substr(0, cut));
            if (cut == std::string_view::npos) break;
            rest.remove_prefix(cut + separator.size());
        }
    }
    for (auto piece : pieces) {
        if (auto pos = parsePosition(piece)) selectOneBtn(*pos, true, silent);
    }
}

void CheckBoxCtrl::selectOneBtn(int position, bool on, bool silent) {
    if (position < 1 || position > static_cast<int>(_checkboxBtn.size())) return;
    auto box = _checkboxBtn[static_cast<std::size_t>(position - 1)].lock();
    if (!box) return;
    int type = on ? kSelected : kUnselected;
    // The first hook still sees the old tick and the second the new one; both run even when the
    // box already had that state.
    if (!silent) callCtrlHook(_data.prevFunction, _data.instance, box.get(), type);
    box->setSelected(on);
    if (!silent) callCtrlHook(_data.nextFunction, _data.instance, box.get(), type);
}
