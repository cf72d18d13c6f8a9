/*
 * Wires the notice's button to the platform's way of quitting: initUi binds the nodes and
 * registers escGame, which picks the exit path at the moment the button is pressed.
 */
#include "client/app/views/UpdateNoticeLayer.h"

#include "client/app/models/UtilsCall.h"
#include "client/base/WeakCall.h"
#include "client/packages/mvc/RegisterView.h"
#include "engine/core/Director.h"
#include "engine/platform/NativeBridge.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Button.h"

HALL_REGISTER_VIEW(UpdateNoticeLayer);

void UpdateNoticeLayer::initUi(const eng::Value&) {
    _n.panel_content = bind(getResourceNode(), "panel_content");
    // The button is looked up below panel_content, so the panel has to be bound first.
    _n.btn_yes = bind<eng::Button>(_n.panel_content, "btn_yes");
    addBtnEvt(_n.btn_yes, weakCall(this, &UpdateNoticeLayer::escGame));
}

void UpdateNoticeLayer::escGame() {
    if (eng::Platform::isAndroid()) {
        eng::Director::instance().end();
    } else if (eng::Platform::isApple()) {
        eng::NativeBridge::instance().call(
            eng::AppleCall{std::string(UtilsCall::APPLE_CLASS), "exitGame", eng::Value::object()});
    }
}
