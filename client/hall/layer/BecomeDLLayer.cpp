/*
 * Gathers four texts into a Form and sends them as an agent application. initUi replaces the
 * layout's text fields with edit boxes and keeps them by position; onClickedOK reads them in that
 * order, stops at an incomplete form and otherwise requests the URL from applyUrl. The wait node
 * covers the time until the reply or failure.
 */
#include "client/hall/layer/BecomeDLLayer.h"

#include "client/app/manager/DataManager.h"
#include "client/app/manager/UiManager.h"
#include "client/base/WeakCall.h"
#include "client/hall/HallHttp.h"
#include "client/packages/mvc/RegisterView.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/TextField.h"

HALL_REGISTER_VIEW(BecomeDLLayer);

namespace becomedl {

// The texts are tested untrimmed, so a single space counts as filled.
bool complete(const Form& form) {
    for (const auto& f : form)
        if (f.empty()) return false;
    return true;
}

std::optional<std::string> applyUrl(const Form& form) {
    auto url = hallhttp::endpoint("url_become_dl");
    if (!url) return std::nullopt;
    auto me = DataManager::Instance().getMySelf();
    // The indexes rely on the order of names[] in initUi: names[2] is "input_wx_qq", so form[2] is
    // sent as wechatorqq. Without an own player, playerId gets an empty value.
    return UiManager::Instance().genHttpUrl(url, {{"playerId", me ? me->getUid() : eng::Value()},
                                                  {"realName", form[0]},
                                                  {"phone", form[1]},
                                                  {"wechatorqq", form[2]},
                                                  {"applyReason", form[3]}});
}

}  // namespace becomedl

void BecomeDLLayer::initUi(const eng::Value&) {
    _releaseTable.push_back({"image", "common/big/img_window_bg_t2.png", "", ""});
    _releaseTable.push_back({"image", "common/big/img_input_bg.png", "", ""});
    _releaseTable.push_back({"plist", "hall/plist/tuiguang.png", "hall/plist/tuiguang.plist", ""});
    eng::Node* panel = _panel_content;
    const char* names[] = {"input_name", "input_connect", "input_wx_qq", "input_ly"};
    for (std::size_t i = 0; i < _inputs.size(); ++i) {
        auto* field = bind<eng::TextField>(panel, names[i]);
        // The slot stays null and onClickedOK reads it as empty, so complete() refuses the form
        // and nothing is sent while an input is missing.
        if (!field) continue;
        auto box = UiManager::Instance().ConvertTextField2EditBox(
            std::static_pointer_cast<eng::TextField>(field->shared_from_this()));
        if (box) box->setName(names[i]);  // found by the field's name, as before
        // A plain pointer without ownership: the shared pointer ends with this pass, so the box
        // has to be kept alive by another owner.
        _inputs[i] = box.get();
    }
    addBtnEvt(bind(panel, "btn_ok"), weakCall(this, &BecomeDLLayer::onClickedOK));
}

void BecomeDLLayer::onClickedOK() {
    becomedl::Form form;
    for (std::size_t i = 0; i < _inputs.size(); ++i) form[i] = _inputs[i] ? _inputs[i]->getText() : std::string();
    auto& ui = UiManager::Instance();
    if (!becomedl::complete(form)) {
        ui.showMsgTips("请完善信息后再尝试。");
        return;
    }
    auto url = becomedl::applyUrl(form);
    if (!url) return;
    // Raised only once the URL exists; the return above would otherwise leave it showing with no
    // request to end it.
    ui.showWaitNode(true);
    auto failed = [] {
        UiManager::Instance().showWaitNode(false);
        UiManager::Instance().showMsgTips(std::string(hallhttp::FETCH_FAILED));
    };
    // Neither callback uses the window, so the wait node is taken down and the result shown even
    // if the player has closed the form by then.
    sendGetHttp(
        *url,
        [failed](const std::string& body) {
            auto reply = hallhttp::decodeReply(body);
            if (!reply) return failed();
            auto& ui = UiManager::Instance();
            ui.showWaitNode(false);
            // A refusal without a message shows nothing; the wait node is already gone by this
            // point.
            if (hallhttp::codeOk(*reply)) ui.showMsgTips("申请成功，请保持联系畅通。");
            else if (auto msg = hallhttp::msgOf(*reply)) ui.showMsgTips(*msg);
        },
        [failed](const eng::HttpResponse&) { failed(); });
}
