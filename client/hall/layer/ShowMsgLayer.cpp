/*
 * Shows the opener's text through the binding and text setter of the notice window, or an empty
 * text when none is given.
 */
#include "client/hall/layer/ShowMsgLayer.h"

#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/ValueReader.h"

HALL_REGISTER_VIEW(ShowMsgLayer);

void ShowMsgLayer::initUi(const eng::Value& info) {
    _releaseTable = {{"plist", "hall/plist/hall_alert.png", "hall/plist/hall_alert.plist", ""}};
    bindNoticeArea();
    setNoticeMsg(values::asText(info, ""));
    addClickBgClose();
}
