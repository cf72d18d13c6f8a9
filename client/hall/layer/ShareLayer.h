#pragma once
// Module "hall.layer.ShareLayer": the hall's share window (not the game packs' share panel of
// common/layer). Shares the game's link to WeChat (scenes 1 and 2) or Xianliao, asks for the
// reward when WeChat reports a finished share, and shows the reward counter and the share log.
// In namespace hall: the common share panel holds the plain class name.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/base/layer/AlertBaseLayer.h"

namespace eng {
class ListView;
class Text;
}  // namespace eng

namespace hallshare {

// The share scenes of the three buttons.
inline constexpr int SCENE_FRIEND = 1;
inline constexpr int SCENE_ZONE = 2;
inline constexpr int SCENE_XIANLIAO = 3;
inline constexpr int SHARE_REWARD_TYPE = 15;

// The two pre-fetch addresses (share count, share log), in this order; empty when either
// address is not configured.
std::vector<std::string> dataUrls();
// "可领取奖励次数 " + shareCount + "/" + limitCount.
std::string countText(const eng::Value& countReply);

// What a share sends to the native shell.
struct ShareCall {
    enum class Kind { WechatLink, XianliaoLink, Picture } kind = Kind::WechatLink;
    std::string path;
    std::string title;
    std::string description;
    int scene = 0;
};
// The share of scene s with the share information's code and text, for the window parameter.
ShareCall shareCall(const eng::Value& param, int scene, const eng::Value& code, const std::string& shareText);

// The reward pop-up of a reward reply: {type, idx, count} from its last `reward` entry; none
// when the list is empty or absent.
std::optional<eng::Value> rewardPopUp(const eng::Value& reply);

}  // namespace hallshare

namespace hall {

class ShareLayer final : public AlertBaseLayer {
    HALL_VIEW(ShareLayer, "hall/layer/ShareLayer")
public:
    // Spinner, both requests; done gets URL -> decoded reply. A failed request toasts
    // "获取用户数据地址失败!" and gives nothing.
    static void getWindowHttpData(UIBase* caller, const SendFn& send, std::function<void(const eng::Value& data)> done);

    void initUi(const eng::Value& info) override;
    void doEnter() override;
    void onCoustomEvt(const Command& cmd, const EventData& data) override;

    void update(const eng::Value& httpData);
    void getShreInfo(int scene);
    void share(int scene, const eng::Value& code);
    void reqShareSuc();

private:
    void fetch();

    std::string _strShare;
    std::optional<int> _lastShareScene;
    struct {
        eng::Text* txt_info = nullptr;
        eng::ListView* list = nullptr;
        eng::Node* spr_no_record = nullptr;
    } _n;
};

}  // namespace hall
