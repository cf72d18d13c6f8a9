// A test pack's exchange window: it shows how many exchanges it was opened with, and its button
// reports an exchange (EXCHANGE_SUC) and closes.
#include <memory>
#include <string>

#include "client/base/layer/AlertBaseLayer.h"
#include "client/cmd/CMD.h"
#include "client/packages/mvc/AppBase.h"
#include "client/rcs/Utils.h"
#include "engine/platform/ModuleRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

namespace {

// Builds a small exchange window in code and registers it under a window path, so the hall can
// open it by name like one of its own. The value passed at opening goes straight into the label,
// and the button announces the exchange before the window removes itself.
class RealExchangeLayer final : public AlertBaseLayer {
public:
    void initUi(const eng::Value& info) override {
        auto panel = eng::Layout::create();
        panel->setName("panel_content");
        panel->setContentSize({500, 300});
        panel->setAnchorPoint({0.5f, 0.5f});
        panel->setPosition(568, 320);
        panel->setBackGroundColor({90, 60, 120});
        addChild(panel);
        // The value is printed as JSON: 2 gives "可兑换 2 次", null gives "-", and a string would keep
        // its quotes.
        auto label = eng::Text::create("可兑换 " + (info.is_null() ? std::string("-") : info.dump()) + " 次", "", 30);
        label->setName("txt_times");
        label->setPosition(250, 200);
        panel->addChild(label);
        auto button = eng::Button::create();
        button->setName("btn_done");
        button->setTitleText("兑换");
        button->setContentSize({200, 70});
        button->setPosition(250, 80);
        panel->addChild(button);
        addBtnEvt(button.get(), [this](const eng::Value&) {
            // Sent before the removal, which may destroy this layer; nothing may use the layer
            // after removeFromParent().
            Utils::utils::sendCustomEvt(CMD::USER_DEFINE::EXCHANGE_SUC);
            removeFromParent();
        });
    }
};

}  // namespace

ENG_PACK_ENTRY(registrar) {
    registrar->add(
        "hall/layer/RealExchangeLayer",
        [](const std::any& app, const std::string& name, const eng::Value& info) -> std::shared_ptr<eng::Node> {
            // The pointer form of any_cast yields null on a type mismatch instead of throwing, and
            // the window is then created without an app.
            AppBase* const* a = std::any_cast<AppBase*>(&app);
            return ViewBase::create<RealExchangeLayer>(a ? *a : nullptr, name, info).view;
        });
    return true;
}
