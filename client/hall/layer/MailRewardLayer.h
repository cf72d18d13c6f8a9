#pragma once
// Module "hall/layer/MailRewardLayer": a reward pop-up for a claimed mail (its record is the
// parameter). Nothing in the client opens it; its button closes the detail window and itself
// while the mail list reloads.
#include <cstdint>

#include "client/base/layer/AlertBaseLayer.h"
#include "client/hall/layer/MailDetailsLayer.h"

namespace mailreward {
// x of reward i (from 1) of n: 568 + (i - ceil(n / 2)) * 135.
float rewardX(int index, int count);
// "钻石" for goods kind 2, "金币" for any other.
std::string goodsName(std::int64_t kind);
}  // namespace mailreward

class MailRewardLayer final : public AlertBaseLayer {
    HALL_VIEW(MailRewardLayer, "hall/layer/MailRewardLayer")
public:
    void initUi(const eng::Value& info) override;
    void showRewards(const std::vector<mail::Reward>& rewards);
    void onClickedGet();

private:
    void initReardNode(eng::Node* node, const mail::Reward& reward, int index);
};
