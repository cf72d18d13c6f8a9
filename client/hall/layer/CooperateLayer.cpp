/*
 * Shows two contact accounts fetched from the server and lets the player copy either one or open
 * the application window. initUi binds the labels and buttons first and then starts the request,
 * whose callback fills the labels. Until the reply arrives, a copy tap takes whatever text the
 * label holds.
 */
#include "client/hall/layer/CooperateLayer.h"

#include "client/app/manager/UiManager.h"
#include "client/base/WeakCall.h"
#include "client/hall/HallUi.h"
#include "client/packages/mvc/RegisterView.h"
#include "engine/ui/Text.h"

HALL_REGISTER_VIEW(CooperateLayer);

void CooperateLayer::initUi(const eng::Value&) {
    // Appended rather than assigned, so entries already in the table are kept.
    _releaseTable.push_back({"image", "common/image/big/prite_alert_bg_small.png", "", ""});
    _releaseTable.push_back({"plist", "hall/plist/adAndfeedback.png", "hall/plist/adAndfeedback.plist", ""});
    eng::Node* panel = _panel_content;
    _n.text_qq_account = bind<eng::Text>(panel, "text_qq_account");
    _n.text_wx_account = bind<eng::Text>(panel, "text_wx_account");
    // The callback hands over the label, not its text: the text is read at the tap, so an account
    // that arrived after initUi is the one copied.
    addBtnEvt(bind(panel, "btn_copy_qq"),
              weakCall(this, [](CooperateLayer& self) { self.copy(self._n.text_qq_account); }));
    addBtnEvt(bind(panel, "btn_copy_wx"),
              weakCall(this, [](CooperateLayer& self) { self.copy(self._n.text_wx_account); }));
    addBtnEvt(bind(panel, "btn_apply_extension"), weakCall(this, &CooperateLayer::openApplyExtensionWin));
    // Looked up with bindOptional because this button may be absent from the panel; when present,
    // it is hidden.
    if (auto* back = bindOptional(panel, "btn_back_manage")) back->setVisible(false);
    initCooperateInfo();
}

void CooperateLayer::initCooperateInfo() {
    hallui::fetchTexts(*this, "url_getExtensionInfo", "qq_inf", "wx_inf",
                       weakCall(this, [](CooperateLayer& self, const std::string& qq, const std::string& wx) {
                           if (self._n.text_qq_account) self._n.text_qq_account->setString(qq);
                           if (self._n.text_wx_account) self._n.text_wx_account->setString(wx);
                       }));
}

void CooperateLayer::copy(eng::Text* label) {
    if (label && !label->getString().empty()) hallui::copyText(label->getString());
}

void CooperateLayer::openApplyExtensionWin() { UiManager::Instance().openWindow("hall/layer/ApplyExtensionLayer"); }
