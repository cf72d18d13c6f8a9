#pragma once
// A multiple-choice group over the check boxes 1 to n of a window. The selection is written
// as a text of positions (ascending, joined by a separator, optionally zero-padded to a width)
// and read back from one. A plain object kept by the owner.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/common/control/CtrlHook.h"
#include "engine/ui/CheckBox.h"

class CheckBoxCtrl : public std::enable_shared_from_this<CheckBoxCtrl> {
public:
    static constexpr std::string_view MODULE_PATH = "common/control/CheckBoxCtrl";

    struct Config {
        std::vector<eng::CheckBox*> btnTable;  // position 1 first
        CtrlInstance instance;
        CtrlHook prevFunction;
        CtrlHook nextFunction;
    };

    static std::shared_ptr<CheckBoxCtrl> onCreate(Config config);
    void onEnter();
    void onExit() {}
    void update() {}

    // The box ticks and unticks by itself; the hooks and the click sound come around it.
    void onBtnClicked(eng::CheckBox* box, int eventType);
    // Ticked positions ascending, each at least width digits (0: plain), joined by separator;
    // "" when nothing is ticked.
    std::string getSelectedIndex(const std::string& separator = "", int width = 0) const;
    // Unticks all silently, then ticks the named boxes: with an empty separator the text is
    // cut into pieces of width characters (1 when no width; a shorter rest is ignored),
    // otherwise split at the separator. Pieces that are no numbers, and positions outside
    // 1 to n, are skipped.
    void selectBtn(const std::string& text, const std::string& separator = "", int width = 0, bool silent = false);
    void selectOneBtn(int position, bool on, bool silent = false);

    std::size_t size() const { return _checkboxBtn.size(); }

private:
    std::vector<std::weak_ptr<eng::CheckBox>> _checkboxBtn;
    Config _data;
};
