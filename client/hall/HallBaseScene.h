#pragma once
// Module "hall/HallBaseScene": what the lobby and the gold-coin rooms share. Its initUi runs the
// whole start-up (version label, user bar, the subclass's widgets, the subscription, the Back
// key, the marquee and its 60 s refresh, location, the account request, the subclass's entry
// work and animation); it applies the hall-wide events (marquee pushes, balances, the account
// reply, pack downloads, the device location) and offers the operations both scenes use.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "client/base/UIBase.h"
#include "engine/core/Scheduler.h"

namespace eng {
class Sprite;
class Text;
}  // namespace eng

namespace hallbase {

inline constexpr float MARQUEE_X = 568;
inline constexpr float MARQUEE_Y = 530;
inline constexpr float SCROLL_MSG_PERIOD = 60;
inline constexpr float BACK_KEY_LOCK = 10;
inline constexpr std::size_t NICK_CHARACTERS = 4;

inline constexpr std::string_view DOWNLOAD_QUESTION = "未安装游戏，是否确定下载？";
inline constexpr std::string_view WHATS_NEW_MODULE = "hall/layer/ShowMsgLayer";
inline constexpr std::string_view WEB_VIEW_MODULE = "common/layer/WebViewLayer";
inline constexpr std::string_view WZQ_WAIT_LAYER = "wzq/layer/WzqWaitLayer";
inline constexpr std::string_view FOLLOW_FLAG_KEY = "SEE_FOLLOW_FLAG";
inline constexpr std::string_view SMALL_VERSION_KEY = "smallVersion";

// "V." + big version + "." + small version.
std::string versionText(int bigVision, int smallVision);
// The first four characters of the nick (UTF-8 characters, not bytes); a shorter nick whole.
std::string nickShown(std::string_view nick);
// The what's-new request's plat: 2 on Android, 1 elsewhere.
int versionPlat();
// The notice of a what's-new reply, when it is to be shown: status 1, content.version equal to
// this build's small version, and the stored "smallVersion" (empty counts as 0) lower.
std::optional<std::string> whatsNewText(const eng::Value& reply, int smallVision, std::string_view stored);
// `phone` of the user-info data is present and neither "0" nor 0.
bool phoneBound(const eng::Value& data);
// The red dot: ID card known unbound, phone known unbound, or the follow page not seen.
bool bindDotVisible(const std::optional<bool>& phoneBound, const eng::Value& idCardBound, std::string_view followFlag);
// The address of a LOCATION_SUCCESS record: {details, nxy}.
eng::Value addressOf(const eng::Value& location);

}  // namespace hallbase

class HallBaseScene : public UIBase {
public:
    // Hooks, in the order the start-up calls them -------------------------------------------
    virtual void doInitUi(const eng::Value& info) {}
    virtual void doEnter() {}
    virtual void showEnterMover() {}
    virtual void onExtendEvt(const Command& cmd, const EventData& data) {}
    virtual void returnNext() {}
    virtual void joinGame(std::int64_t gameId) {}
    // Default: enters the game only when this scene asked for its download.
    virtual void downGameFinish(std::int64_t gameId);

    void initUi(const eng::Value& info) override;
    void onCoustomEvt(const Command& cmd, const EventData& data) override;

    // Operations --------------------------------------------------------------------------
    void openWindow(std::string_view modulePath, const eng::Value& param = {});
    void openShop(int type);
    void openWebView(const std::string& url);
    void openUrl(const std::string& url);
    void joinWzq();
    void enterHallState();
    void setUserInfo();
    void isGameExit(std::int64_t gameId);
    void getSeverVision();
    void getScrollMsg();
    void getUserLocation();
    // Phone, then ID card; the callback once both have answered with code 200.
    void updateBindState(std::function<void()> callback = {});
    void updateBindDot(eng::Node* node);
    void saveLocation(const eng::Value& location);
    // The Back key's release.
    void onBackKey();

    double lastKeyTime() const { return _lastKeyTime; }
    bool isHallDownload() const { return _isHallDownload; }
    const std::optional<bool>& bindPhoneFlag() const { return _bBindPhoneFlag; }
    const eng::Value& bindIDCardFlag() const { return _bBindIDCardFlag; }

protected:
    // The logout question of both scenes' returnNext.
    void askLogout();
    // A bar of the scene placed at fromY and moved to toY (x kept) in that time.
    static void moveBar(eng::Node* bar, float fromY, float toY, float seconds);
    // Enters a scene by module path through the application; a failed entry is logged and
    // this scene stays.
    void enterScene(std::string_view modulePath, const eng::Value& info = nullptr);

    double _lastKeyTime = 0;
    bool _isHallDownload = false;
    std::shared_ptr<eng::Sprite> _webImage;
    bool _headShown = false;  // the head picture is put in once per scene object
    std::optional<bool> _bBindPhoneFlag;
    eng::Value _bBindIDCardFlag;  // null until the ID-card check answered

    // The user bar every hall layout has.
    struct {
        eng::Text* txt_vison = nullptr;
        eng::Node* node_top = nullptr;
        eng::Node* node_userInfo = nullptr;
        eng::Text* txt_userName = nullptr;
        eng::Text* txt_uid = nullptr;
        eng::Text* txt_gold = nullptr;
        eng::Text* txt_roomCard = nullptr;
        eng::Text* txt_jiang = nullptr;
        eng::Node* sprite_head = nullptr;
    } _bar;

private:
    void onAccountInfo(std::string_view body);
    void onMarquee(std::string_view body);
    void onScrollMsgReply(const std::string& body);
    void onVersionReply(const std::string& body);
    void onIdCardReply(const std::string& body, const std::function<void()>& callback);
};
