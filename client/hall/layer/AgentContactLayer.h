#pragma once
// Module "hall/layer/AgentContactLayer": the agents' WeChat accounts for buying, from the hall web
// server, in the notice window's layout. Its text is always the agents' list.
#include <string>

#include "client/hall/layer/NoticeLayer.h"

namespace agentcontact {
// "亲爱的玩家游戏充值请联系代理\n", then for each entry "<sysFunction> 微信：<value>\n".
std::string contactText(const eng::Value& agents);
}  // namespace agentcontact

class AgentContactLayer final : public NoticeLayer {
    HALL_VIEW_LAYOUT(AgentContactLayer, "hall/layer/AgentContactLayer", "hall/layer/NoticeLayer")
public:
    void initUi(const eng::Value& info) override;
    void showAngentContact(const eng::Value& agents);
    // The announcement is not fetched after the pop-in.
    void enterActFinish() override {}
};
