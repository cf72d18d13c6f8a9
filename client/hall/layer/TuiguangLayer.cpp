/*
 * Shows two account texts fetched from the server and hands the matching one to copyThenOpenWechat
 * when its button is pressed. initUi binds the labels before initWX sends the request whose reply
 * fills them. The labels hold the only copy of the texts, and the click handlers read them back
 * from there.
 */
#include "client/hall/layer/TuiguangLayer.h"

#include "client/app/manager/UiManager.h"
#include "client/base/WeakCall.h"
#include "client/hall/HallUi.h"
#include "client/packages/mvc/RegisterView.h"
#include "engine/ui/Text.h"

HALL_REGISTER_VIEW(TuiguangLayer);

void TuiguangLayer::initUi(const eng::Value&) {
    // Appended and not assigned, so entries already in the table are kept.
    _releaseTable.push_back({"image", "common/big/img_window_bg_t2.png", "", ""});
    _releaseTable.push_back({"plist", "hall/plist/tuiguang.png", "hall/plist/tuiguang.plist", ""});
    eng::Node* panel = _panel_content;
    _n.txt_kf = bind<eng::Text>(panel, "txt_kf");
    _n.txt_hz = bind<eng::Text>(panel, "txt_hz");
    addBtnEvt(bind(panel, "btn_cwdl"), weakCall(this, &TuiguangLayer::onClickedCwdl));
    addBtnEvt(bind(panel, "btn_kf"), weakCall(this, &TuiguangLayer::onClickedKf));
    addBtnEvt(bind(panel, "btn_hz"), weakCall(this, &TuiguangLayer::onClickedHz));
    initWX();
}

void TuiguangLayer::initWX() {
    // The value of "qq_back" lands in txt_kf and that of "wx_back" in txt_hz, so the order of the
    // keys decides which button copies which text.
    hallui::fetchTexts(*this, "url_getFeedbackInfo", "qq_back", "wx_back",
                       weakCall(this, [](TuiguangLayer& self, const std::string& qq, const std::string& wx) {
                           if (self._n.txt_kf) self._n.txt_kf->setString(qq);
                           if (self._n.txt_hz) self._n.txt_hz->setString(wx);
                       }));
}

void TuiguangLayer::onClickedCwdl() { UiManager::Instance().openWindow("hall.layer.BecomeDLLayer"); }

void TuiguangLayer::onClickedKf() {
    // A press before the reply passes on the text the layout gave the label; a missing label gives
    // an empty string.
    hallui::copyThenOpenWechat(_panel_content, _n.txt_kf ? _n.txt_kf->getString() : std::string());
}

void TuiguangLayer::onClickedHz() {
    hallui::copyThenOpenWechat(_panel_content, _n.txt_hz ? _n.txt_hz->getString() : std::string());
}
