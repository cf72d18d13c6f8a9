/*
 * Collects a promoter application and sends it. initUi ties each input to its label; the button
 * runs applyBtn, the member checkStringFormat and then sendHttpForApply. The free functions in
 * applyext do the checking and build the URL without touching the window, and the trimmed texts
 * they return are the ones sent. A successful reply closes the window.
 */
#include "client/hall/layer/ApplyExtensionLayer.h"

#include "client/app/manager/UiManager.h"
#include "client/app/manager/UiManagerLogic.h"
#include "client/base/WeakCall.h"
#include "client/hall/HallHttp.h"
#include "client/hall/HallInput.h"
#include "client/hall/HallUi.h"
#include "client/packages/mvc/RegisterView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"

HALL_REGISTER_VIEW(ApplyExtensionLayer);

namespace applyext {

Checked checkStringFormat(std::string_view phone, std::string_view name, std::string_view reason) {
    // Trimming comes before the checks, so a name of spaces counts as empty. The values must keep
    // the order in which Checked declares them: three are strings, and a swap would compile
    // unnoticed.
    Checked c{std::nullopt, hallinput::trim(phone), hallinput::trim(name), hallinput::trim(reason)};
    // The name is tested before the phone, so with both wrong only the name is reported. The
    // reason is not tested and may be empty.
    if (c.name.empty()) c.toast = "请输入真实姓名";
    else if (!hallinput::isPhoneNumber(c.phone, hallinput::PHONE_APPLICATION)) c.toast = "请输入合法的手机号码";
    return c;
}

std::optional<std::string> applyUrl(const std::string& phone, const std::string& name, const std::string& reason) {
    auto format = hallhttp::endpoint("url_applyExtension");
    if (!format) return std::nullopt;
    // The places are filled by position and the reason goes before the name, unlike in the
    // parameter list. Phone and id go in as they are.
    return hallhttp::fillPlaces(*format,
                                {hallhttp::ownUid(), phone, uimanager::urlEncode(reason), uimanager::urlEncode(name)});
}

}  // namespace applyext

void ApplyExtensionLayer::initUi(const eng::Value&) {
    _releaseTable.push_back({"plist", "hall/plist/adAndfeedback.png", "hall/plist/adAndfeedback.plist", ""});
    eng::Node* panel = _panel_content;
    // Each pair joins a member with its node name, and the label's name follows from it:
    // "txt_phone" is mirrored by "txt_phone_tips". A new input needs both nodes in the layout.
    for (auto [field, name] : {std::pair{&_n.txt_phone, "txt_phone"}, std::pair{&_n.txt_full_name, "txt_full_name"},
                               std::pair{&_n.txt_reason, "txt_reason"}}) {
        *field = bind<eng::TextField>(panel, name);
        doRegisterForTextField(*field, bind<eng::Text>(panel, std::string(name) + "_tips"));
    }
    // The length limit is kept by the field itself; applyext::checkStringFormat does not test it
    // again.
    if (_n.txt_reason) {
        _n.txt_reason->setMaxLengthEnabled(true);
        _n.txt_reason->setMaxLength(applyext::REASON_MAX);
    }
    addBtnEvt(bind(panel, "btn_apply"), weakCall(this, &ApplyExtensionLayer::applyBtn));
}

void ApplyExtensionLayer::doRegisterForTextField(eng::TextField* field, eng::Text* label) {
    // The two empty members stand where BindingCodeLayer passes a hint and its color; this form
    // gives neither.
    hallui::bindMirror(field, label, {applyext::TYPED_COLOR, {}, {}});
}

void ApplyExtensionLayer::applyBtn() { checkStringFormat(); }

void ApplyExtensionLayer::checkStringFormat() {
    auto text = [](eng::TextField* f) { return f ? f->getString() : std::string(); };
    // The applyext:: prefix is required: inside this method the bare name would find the member,
    // which takes no arguments.
    auto c = applyext::checkStringFormat(text(_n.txt_phone), text(_n.txt_full_name), text(_n.txt_reason));
    if (c.toast) {
        UiManager::Instance().showMsgTips(*c.toast);
        return;
    }
    sendHttpForApply(c.phone, c.name, c.reason);
}

void ApplyExtensionLayer::sendHttpForApply(const std::string& phone, const std::string& name,
                                           const std::string& reason) {
    auto url = applyext::applyUrl(phone, name, reason);
    if (!url) return;
    auto failed = [] { UiManager::Instance().showMsgTips("消息获取失败！"); };
    sendGetHttp(*url,
                weakCall(this,
                         [failed](ApplyExtensionLayer& self, const std::string& body) {
                             auto reply = hallhttp::decodeReply(body);
                             if (!reply) return failed();
                             // An accepted application closes the window. A refusal shows the
                             // server's message, if it has one, and keeps the form open for
                             // correction.
                             if (hallhttp::codeOk(*reply)) {
                                 UiManager::Instance().showMsgTips("申请成功！");
                                 self.close();
                             } else if (auto msg = hallhttp::msgOf(*reply)) {
                                 UiManager::Instance().showMsgTips(*msg);
                             }
                         }),
                [failed](const eng::HttpResponse&) { failed(); });
}
