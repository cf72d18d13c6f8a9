/*
 * Fetches two support accounts, shows them in labels, and on a tap copies one and goes on to
 * WeChat. The labels are bound before the request starts, because the reply's callback writes into
 * them.
 */
#include "client/hall/layer/FeedbackLayer.h"

#include "client/base/WeakCall.h"
#include "client/hall/HallUi.h"
#include "client/packages/mvc/RegisterView.h"
#include "engine/ui/Text.h"

HALL_REGISTER_VIEW(FeedbackLayer);

void FeedbackLayer::initUi(const eng::Value&) {
    _releaseTable.push_back({"image", "common/big/img_window_bg_t2.png", "", ""});
    _releaseTable.push_back({"plist", "hall/plist/adAndfeedback.png", "hall/plist/adAndfeedback.plist", ""});
    eng::Node* panel = _panel_content;
    _n.text_qq_account = bind<eng::Text>(panel, "text_qq_account");
    _n.text_wx_account = bind<eng::Text>(panel, "text_wx_account");
    addBtnEvt(bind(panel, "btn_copy_qq"),
              weakCall(this, [](FeedbackLayer& self) { self.copy(self._n.text_qq_account); }));
    // Both buttons end in the same copy method and differ only in the label they pass, which is
    // read at the time of the tap.
    addBtnEvt(bind(panel, "btn_copy_wx"),
              weakCall(this, [](FeedbackLayer& self) { self.copy(self._n.text_wx_account); }));
    initFeedbackInfo();
}

void FeedbackLayer::initFeedbackInfo() {
    hallui::fetchTexts(*this, "url_getFeedbackInfo", "qq_back", "wx_back",
                       weakCall(this, [](FeedbackLayer& self, const std::string& qq, const std::string& wx) {
                           // Each label is tested separately, so a panel lacking one of them still
                           // shows the other account.
                           if (self._n.text_qq_account) self._n.text_qq_account->setString(qq);
                           if (self._n.text_wx_account) self._n.text_wx_account->setString(wx);
                       }));
}

void FeedbackLayer::copy(eng::Text* label) {
    // Stops before WeChat is opened when there is nothing to paste, for example while the accounts
    // have not arrived yet.
    if (!label || label->getString().empty()) return;
    hallui::copyThenOpenWechat(_panel_content, label->getString());
}
