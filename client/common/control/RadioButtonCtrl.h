#pragma once
// A radio group over check boxes of a window: exactly the box chosen last is ticked, and a
// tap on the chosen box keeps it ticked (the player cannot empty the group). Keys are any
// values (numbers, texts, game ids). A plain object kept by the window among its `_c`.
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "client/common/control/CtrlHook.h"
#include "engine/platform/Value.h"
#include "engine/ui/CheckBox.h"

class RadioButtonCtrl : public std::enable_shared_from_this<RadioButtonCtrl> {
public:
    static constexpr std::string_view MODULE_PATH = "common.control.RadioButtonCtrl";
    using BtnTable = std::vector<std::pair<eng::Value, eng::CheckBox*>>;

    struct Config {
        BtnTable btnTable;
        CtrlInstance instance;
        CtrlHook prevFunction;
        CtrlHook nextFunction;
    };

    // Keys 1 to n for the boxes in order.
    static BtnTable numbered(const std::vector<eng::CheckBox*>& boxes);

    static std::shared_ptr<RadioButtonCtrl> onCreate(Config config);
    // Listens to the selection events of every box.
    void onEnter();
    void onExit() {}
    void update() {}

    void onBtnClicked(eng::CheckBox* box, int eventType);
    // A key that names no box unticks all and still becomes the choice (-1: none chosen).
    void selectBtn(const eng::Value& key, bool silent = false);
    // Null before any choice.
    eng::Value getSelectedIndex() const { return _curSelectedIndex.value_or(eng::Value()); }

    struct Entry {
        eng::Value key;
        std::weak_ptr<eng::CheckBox> box;
    };
    const std::vector<Entry>& radioBtn() const { return _radioBtn; }

private:
    std::vector<Entry> _radioBtn;
    Config _data;  // hooks and owner (the boxes live in _radioBtn)
    std::optional<eng::Value> _curSelectedIndex;
};
