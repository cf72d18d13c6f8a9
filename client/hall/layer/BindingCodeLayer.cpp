/*
 * Sends a typed code to one of two services, chosen by the window's parameter. binding checks the
 * input and sendBindingRequset sends the URL that bindingUrl builds. replyOutcome turns the body
 * into a toast and a decision to close, so the rules for replies stay apart from the window, which
 * merely carries them out.
 */
#include "client/hall/layer/BindingCodeLayer.h"

#include "client/app/manager/UiManager.h"
#include "client/base/WeakCall.h"
#include "client/hall/HallHttp.h"
#include "client/hall/HallInput.h"
#include "client/hall/HallUi.h"
#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/ValueReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"

HALL_REGISTER_VIEW(BindingCodeLayer);

namespace bindingcode {

std::optional<std::string> bindingUrl(const eng::Value& param, std::string_view code) {
    // The server reads the code as a number: " 12" or "1e+3" would reach it raw otherwise.
    if (!hallinput::isAsciiDigits(code)) return std::nullopt;
    // With parameter 1 the code "1234" goes to url_bindInviteCode as "&icode=1234"; with 2 it goes
    // to url_bindingUser as "&otherId=1234". Address and key must change together, so both hang on
    // this one flag.
    const bool invite = values::asInteger(param) == INVITE_CODE;
    auto url = hallhttp::endpoint(invite ? "url_bindInviteCode" : "url_bindingUser");
    if (!url) return std::nullopt;
    return *url + "?uid=" + hallhttp::ownUid() + (invite ? "&icode=" : "&otherId=") + std::string(code);
}

std::optional<Outcome> replyOutcome(std::string_view body) {
    // Tested before decoding, so an empty body gets its own message instead of passing in silence
    // like one that cannot be decoded.
    if (body.empty()) return Outcome{std::string(hallhttp::EMPTY_REPLY), false};
    auto reply = hallhttp::decodeReply(body);
    if (!reply) return std::nullopt;
    if (hallhttp::codeOk(*reply)) return Outcome{"绑定邀请码成功", true};
    // A refusal without a message gives an empty toast, which sendBindingRequset leaves out.
    return Outcome{hallhttp::msgOr(*reply, ""), false};
}

}  // namespace bindingcode

void BindingCodeLayer::initUi(const eng::Value&) {
    _releaseTable.push_back({"plist", "hall/plist/notice.png", "hall/plist/notice.plist", ""});
    eng::Node* panel = _panel_content;
    _n.txt_code = bind<eng::TextField>(panel, "txt_code");
    _n.text_stance = bind<eng::Text>(panel, "text_stance");
    _n.btn_enter = bind<eng::Button>(panel, "btn_enter");
    // Field and label must be bound before they are joined. The hint and its color are for the
    // state with nothing typed.
    hallui::bindMirror(_n.txt_code, _n.text_stance,
                       {bindingcode::TYPED_COLOR, std::string(bindingcode::HINT), bindingcode::HINT_COLOR});
    addBtnEvt(_n.btn_enter, weakCall(this, &BindingCodeLayer::binding));
}

void BindingCodeLayer::binding() {
    const std::string code = _n.txt_code ? _n.txt_code->getString() : std::string();
    // bindingUrl makes the same test but refuses silently; this one tells the player why nothing
    // is sent.
    if (!hallinput::isAsciiDigits(code)) {
        UiManager::Instance().showMsgTips("请输入正确的邀请码");
        return;
    }
    sendBindingRequset(code);
}

void BindingCodeLayer::sendBindingRequset(const std::string& code) {
    auto url = bindingcode::bindingUrl(_info, code);
    if (!url) return;
    sendGetHttp(
        *url,
        weakCall(this,
                 [](BindingCodeLayer& self, const std::string& body) {
                     auto outcome = bindingcode::replyOutcome(body);
                     // A body that cannot be decoded changes nothing: no toast, and the window
                     // stays with the typed code.
                     if (!outcome) return;
                     if (!outcome->toast.empty()) UiManager::Instance().showMsgTips(outcome->toast);
                     // Gone at once, without the exit step of a close.
                     if (outcome->closes) self.removeFromParent();
                 }),
        [](const eng::HttpResponse&) { UiManager::Instance().showMsgTips(std::string(hallhttp::SERVER_FAILED)); });
}
