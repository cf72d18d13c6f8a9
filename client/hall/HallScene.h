#pragma once
// Module "hall/HallScene": the lobby, the scene after login and after every game. On the hall
// base it binds every entry of the lobby (hall windows, shop, gold-coin rooms, club, match, the
// DDS quick game, rankings), runs the entry work (hall state, music, what's new, the first
// entry's windows, the carousel, the mail badge, the relief fund, the bind dot) and the
// animations, and joins a room whose number the player copied.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/hall/HallBaseScene.h"
#include "engine/math/Geometry.h"

namespace eng {
class Button;
}

class ScrollImageControl;

namespace lobby {

inline constexpr float ENTER_MOVER = 0.5f;
inline constexpr float CENTER_MOVE_DIS = 1136;
inline constexpr float BAR_MOVE = 200;
inline constexpr float MAIL_PERIOD = 60;
inline constexpr std::string_view GETUI_CLIENT_ID_CMD = "HALLSCENE_GETUI_CLIENTID_CMD";
inline constexpr std::string_view ROOM_MARK = "房间号:";
inline constexpr std::size_t ROOM_DIGITS = 6;
inline constexpr std::string_view MATCH_CLOSED = "比赛功能暂未开放！";
inline constexpr std::string_view FIRST_PAY_FAILED = "获取数据失败";
inline constexpr std::string_view TEST_SCENE = "ThreeScene.Scene";

// One node of the entry and exit animations: moved across by `offset`, after its delays.
struct Mover {
    std::string_view name;
    float offset;
    float enterDelay;
    float exitDelay;
};
const std::vector<Mover>& movers();

// The room number of a clipboard text: the six characters after the first "房间号:", only
// when they are six ASCII digits.
std::optional<std::string> clipboardRoom(std::string_view text);
// "是否直接加入房间:" + room + "?".
std::string joinRoomQuestion(std::string_view room);
// The relief-fund alert of a url_benefits reply's data.
std::string reliefText(const eng::Value& data);

// Where joinGame takes a game.
enum class GameRoute { HundredPlayerRooms, Wzq, GoldRooms };
GameRoute routeOf(std::int64_t gameId);

}  // namespace lobby

class HallScene final : public HallBaseScene {
    HALL_VIEW_LAYOUT(HallScene, "hall/HallScene", "hall/scene/HallScene")

public:
    static constexpr float EnterMover = lobby::ENTER_MOVER;
    static constexpr float CENTER_MOVE_DIS = lobby::CENTER_MOVE_DIS;
    static constexpr std::string_view Getui_ClientId_Cmd = lobby::GETUI_CLIENT_ID_CMD;

    ResList armatureTable() const override;

    void doInitUi(const eng::Value& info) override;
    void doEnter() override;
    void showEnterMover() override;
    void onExtendEvt(const Command& cmd, const EventData& data) override;
    void returnNext() override;
    void joinGame(std::int64_t gameId) override;
    void downGameFinish(std::int64_t gameId) override;
    void onEnterTransitionFinish() override;

    void showOutMover(std::function<void()> callback);

    // The lobby's entries that other events reuse.
    void openActivity(const eng::Value& pages = eng::Value::object());
    void openNotice();
    void openShare();
    void openSign();
    void openOnlinePrize();
    void openTurn();
    void openRank();
    void joinDds();
    void enterGoldRooms();
    void getMailCount();
    void setMailCount(const eng::Value& count);
    void checkFirstShopping();
    void getBenefits();

    int mailCount() const { return mail_count; }
    bool autoOpenFirstShopping() const { return _auto_open_first_shopping; }
    const std::optional<eng::Value>& cachedInfo() const { return cachedCreateInfo; }
    const std::shared_ptr<ScrollImageControl>& carousel() const { return _c.scrollImage; }
    const std::vector<std::string>& newRank() const { return _NEWRANK; }

private:
    // Fetches the window's data first (its class's pre-fetch), then opens it with {httpData}
    // laid over param.
    void prefetchAndOpen(std::string_view modulePath, eng::Value param = eng::Value::object());
    void bindButtons();
    void moveAll(bool entering);
    void showRankButton();
    void onClipboard(const eng::Value& data);
    void blinkShareDot();

    std::map<std::int64_t, std::string> listenGameCfg;
    std::optional<eng::Value> cachedCreateInfo;
    std::vector<std::string> _NEWRANK;
    std::map<std::string, eng::Vec2, std::less<>> initPos;
    eng::Node* _node_more = nullptr;
    eng::Node* _node_more_dot = nullptr;
    int mail_count = 0;
    bool _auto_open_first_shopping = false;

    struct {
        eng::Node* node_bottom = nullptr;
        eng::Node* node_activity = nullptr;
        eng::Button* btn_first_shopping = nullptr;
        eng::Button* btn_rank = nullptr;
        eng::Node* btn_email = nullptr;
        eng::Node* txt_num = nullptr;
        eng::Node* sprite_tip_num = nullptr;
        eng::Node* activity_dot = nullptr;  // img_new of btn_activity
        eng::Node* share_dot = nullptr;     // img_new of btn_share
    } _n;
    struct {
        std::shared_ptr<ScrollImageControl> scrollImage;
    } _c;
};
