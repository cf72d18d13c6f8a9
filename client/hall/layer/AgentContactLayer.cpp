/*
 * Fetches the list of agents and shows it as text in the inherited notice area. initUi prepares
 * that area and sends the request; a reply that is a list passes through contactText to
 * setNoticeMsg, while other outcomes of the request end in a message.
 */
#include "client/hall/layer/AgentContactLayer.h"

#include "client/app/manager/UiManager.h"
#include "client/base/WeakCall.h"
#include "client/hall/HallHttp.h"
#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/ValueReader.h"

HALL_REGISTER_VIEW(AgentContactLayer);

namespace agentcontact {

// An entry with "A" and "b1" adds the line "A 微信：b1". A missing field leaves its place empty but
// keeps the line, and a value that is no array gives the heading alone.
std::string contactText(const eng::Value& agents) {
    std::string text = "亲爱的玩家游戏充值请联系代理\n";
    if (!agents.is_array()) return text;
    for (const auto& a : agents)
        text += values::asText(values::field(a, "sysFunction"), "") + " 微信：" +
                values::asText(values::field(a, "value"), "") + "\n";
    return text;
}

}  // namespace agentcontact

void AgentContactLayer::initUi(const eng::Value&) {
    _releaseTable = {{"image", "common/big/sprite_alert_bg_small.png", "", ""},
                     {"plist", "hall/plist/notice.png", "hall/plist/notice.plist", ""}};
    // Needed before the request, since the reply writes into this area.
    bindNoticeArea();
    addClickBgClose();
    auto url = hallhttp::endpoint("url_getAgentWchat");
    if (!url) return;
    // Captures nothing of the window, so the failure callback below can use it without a weakCall.
    auto failed = [] { UiManager::Instance().showMsgTips(std::string(hallhttp::SERVER_FAILED)); };
    sendGetHttp(*url,
                weakCall(this,
                         [failed](AgentContactLayer& self, const std::string& body) {
                             if (body.empty()) {
                                 UiManager::Instance().showMsgTips(std::string(hallhttp::EMPTY_REPLY));
                                 return;
                             }
                             // Anything but a list of agents is a failed request.
                             auto reply = hallhttp::decodeReply(body);
                             if (!reply || !reply->is_array()) return failed();
                             self.showAngentContact(*reply);
                         }),
                [failed](const eng::HttpResponse&) { failed(); });
}

void AgentContactLayer::showAngentContact(const eng::Value& agents) { setNoticeMsg(agentcontact::contactText(agents)); }
