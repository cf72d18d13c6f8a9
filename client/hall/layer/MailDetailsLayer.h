#pragma once
// Module "hall/layer/MailDetailsLayer": one mail (its record is the parameter). Opening it marks
// it read on the server; only then are its texts shown, with the claim button when it carries
// a reward not yet claimed. A successful claim shows the reward pop-up and closes the window.
#include <optional>
#include <string>
#include <vector>

#include "client/base/layer/AlertBaseLayer.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

namespace mail {

inline constexpr std::string_view REWARD_NODE_LAYOUT = "hall/node/MailRewardNode";
inline constexpr std::string_view DEFAULT_FROM = "发信人: Velmora";
inline constexpr std::string_view CLAIMED_ALREADY = "奖励已领取!";

// A mail's reward: goods kind (`type` mod 1000: 1 gold, 2 diamonds) and amount.
struct Reward {
    std::int64_t kind = 1;
    eng::Value amount;
};
// The reward a mail carries (a mail without a type is shown as gold, as the pop-up shows it).
Reward rewardOf(const eng::Value& mail);
// The reward of a mail that shows a claim button: `num` above 0 and `isreceive` 0.
std::optional<Reward> claimableReward(const eng::Value& mail);
// "hall/image/shop/sprite_goods_" + kind + "_" + i + ".png".
std::string goodsFrame(std::int64_t kind, int index);
// The local date of the send time (addtime / 1000, a fraction raised to the next second),
// "YYYY-MM-DD"; none when the mail has no addtime.
std::optional<std::string> sendDate(const eng::Value& mail);

// The URL of a request on one mail: endpoint + own player id + "&messageId=" + its id.
std::optional<std::string> mailUrl(std::string_view endpointKey, const eng::Value& mail);

}  // namespace mail

class MailDetailsLayer final : public AlertBaseLayer {
    HALL_VIEW(MailDetailsLayer, "hall/layer/MailDetailsLayer")
public:
    void initUi(const eng::Value& info) override;
    void doEnter() override;
    void onCoustomEvt(const Command& cmd, const EventData& data) override;

    void remarkMailIsRead();
    void updateMailList();
    void setContentMsg();
    void showRewards(const std::vector<mail::Reward>& rewards);
    void sendGetRewardHttp();

    bool claimInFlight() const { return _claiming; }

private:
    void onMarkReply(const std::string& body);
    void onRewardReply(const std::string& body);
    void initRewardNode(eng::Node* node, const mail::Reward& reward, int index);

    struct {
        eng::Button* btn_close = nullptr;
        eng::Button* btn_getreward = nullptr;
        eng::Node* Image_reward_list_bg = nullptr;
        eng::Text* text_mail_title = nullptr;
        eng::Text* text_mail_from = nullptr;
        eng::Text* text_mail_content = nullptr;
        eng::Text* text_date = nullptr;
    } _n;
    // The goods kind and index the pop-up shows.
    std::optional<std::int64_t> _goodsKind;
    std::optional<int> _goodsIdx;
    bool _claiming = false;
};
