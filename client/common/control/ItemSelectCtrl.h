#pragma once
// A minus/plus stepper over two buttons of a window and a view that shows the value
// ("NUM": a label, "NUM_TEXT": an edit box, "CUSTOM": a view registered under `viewPath`).
// The views are found beside this module: "<its folder>.ItemSelectView.<view class>".
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "client/common/control/CtrlHook.h"
#include "client/common/control/ItemSelectViewInterfaceCtrl.h"
#include "engine/ui/Widget.h"

class ItemSelectCtrl : public std::enable_shared_from_this<ItemSelectCtrl> {
public:
    static constexpr std::string_view MODULE_PATH = "common.control.ItemSelectCtrl";

    struct Config {
        eng::Widget* subBtn = nullptr;
        eng::Widget* addBtn = nullptr;
        std::string viewType = "NUM";  // "NUM", "NUM_TEXT" or "CUSTOM"
        std::string viewPath;          // module path of the "CUSTOM" view
        ItemSelectViewData viewData;
        CtrlInstance instance;
        CtrlHook subPrevFunction, subNextFunction;
        CtrlHook addPrevFunction, addNextFunction;
    };

    // The module path of a view class relative to this module ("ItemSelectViewNumCtrl" ->
    // "common.control.ItemSelectView.ItemSelectViewNumCtrl").
    static std::string viewModulePath(std::string_view viewClass);

    // Makes the view too; an unknown type or path leaves it without one (logged), and the
    // stepper then does nothing.
    static std::shared_ptr<ItemSelectCtrl> onCreate(Config config);
    // Listens to the touches of both buttons, then the view's onEnter.
    void onEnter();
    void onExit();
    void update() {}

    // Both hooks on every touch phase; the step (and the click sound) on ended only.
    void onClickedSub(eng::Widget* button, int eventType);
    void onClickedAdd(eng::Widget* button, int eventType);

    void sub();
    void add();
    void set(double value);
    std::optional<double> get() const;
    void setCfg(ItemSelectViewData data);
    // The view's record itself; null without a view.
    ItemSelectViewData* getCfg();

    ItemSelectViewInterfaceCtrl* viewCtrl() const { return _view_ctrl.get(); }

private:
    std::weak_ptr<eng::Widget> _subBtn, _addBtn;
    Config _data;
    std::shared_ptr<ItemSelectViewInterfaceCtrl> _view_ctrl;
};
