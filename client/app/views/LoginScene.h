#pragma once
// The scene in which the player logs in: WeChat, Xianliao or phone number behind the two
// agreement boxes, by itself with the cached login token, or with the test login of the
// desktop build. The HTTP login hands the hall connection to HallWaitLayer; once the hall has
// accepted the gate login the scene asks for the account, fills the own player record and
// resumes an unfinished game or enters the lobby.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "client/base/UIBase.h"
#include "client/common/layer/WaitLayerInfo.h"
#include "engine/core/Scheduler.h"

namespace eng {
class Button;
class CheckBox;
}  // namespace eng
class UserEntity;

namespace login {

inline constexpr std::string_view LOBBY = "hall/HallScene";
inline constexpr std::string_view PHONE_WINDOW = "common/layer/PhoneLayer";
inline constexpr std::string_view CLAUSE_WINDOW = "hall/layer/ClauseOrPrivacyLayer";
inline constexpr std::string_view REQUEST_FAILED = "获取服务器地址失败!";
// The desktop build looks for the cached login this long after the scene is made.
inline constexpr float DESKTOP_CACHE_DELAY = 0.1f;

enum class LoginType : int { WeChat = 0, Phone = 1, Cached = 2, Test = 3, Xianliao = 5 };

// The four login buttons, and what a tap on one does: on the desktop build every one is the
// test login.
enum class LoginButton { WeChat, Xianliao, Phone, Test };
enum class ButtonAction { TestLogin, AskWeChat, AskXianliao, OpenPhoneWindow };
ButtonAction actionOf(LoginButton button, bool desktop);
// The three buttons behind the agreement boxes are usable only while both are ticked.
inline bool loginEnabled(bool serviceTicked, bool privacyTicked) { return serviceTicked && privacyTicked; }

// One HTTP login: what goes into the query besides the type.
struct LoginRequest {
    LoginType type = LoginType::Test;
    std::string name;
    std::string pwd;
    std::string appid;
};
// The request of each kind: the authorisation code of WeChat (with the app id its event gave)
// and of Xianliao (with XL_APPID of the settings), number and password, the cached record's
// player id and token, the desktop test login (test password of the settings).
LoginRequest wechatLogin(std::string code, std::string appid);
LoginRequest phoneLogin(std::string number, std::string password);
LoginRequest cachedLogin(std::string playerId, std::string token);
LoginRequest testLogin();
LoginRequest xianliaoLogin(std::string code);
// url_login + "?type=&name=&pwd=&appid=", every value encoded; none without the address.
std::optional<std::string> loginUrl(const LoginRequest& request);

// What a login reply leads to.
struct LoginReply {
    enum class Outcome {
        Success,  // httpLoginSuc with `data`
        Alert,    // code "201": an alert of msg, the record kept
        Refused,  // a toast of msg, the record emptied
        Failed,   // no JSON: REQUEST_FAILED, the record emptied
    };
    Outcome outcome = Outcome::Failed;
    std::string msg;
    eng::Value data;
};
LoginReply readLoginReply(std::string_view body);

// The cached login under "strLogin": {name = player id, pwd = login token, time = seconds
// since the epoch when it was made}.
inline constexpr std::string_view RECORD_KEY = "strLogin";
inline constexpr std::int64_t RECORD_LIFETIME = 86400;
struct Record {
    std::string name;
    std::string pwd;
    std::int64_t time = 0;
    bool operator==(const Record&) const = default;
};
// None for the empty text (no record) and for a text that is no record.
std::optional<Record> parseRecord(std::string_view text);
std::string recordText(const Record& record);
// The record after a login: the held one keeps its time, else it starts now.
Record afterLogin(const std::optional<Record>& held, std::string playerId, std::string token, std::int64_t now);
// Whether the cached login may run: up to RECORD_LIFETIME after the record was made.
enum class CacheStep { Nothing, LogIn, Expire };
CacheStep cacheStep(const std::optional<Record>& record, std::int64_t now);

// The record through the credential store (a plain record written before is read too).
std::optional<Record> loadRecord();
void storeRecord(const Record& record);  // sealed, flushed
void clearRecord();                      // the empty text, flushed

// The account reply's `accountInfo` into the own player record; ids other than the four props
// of gameConfig are left alone.
void fillUser(UserEntity& user, const eng::Value& accountInfo);

// What the account reply's `lastGameInfo` leads to.
enum class Resume { Lobby, Join, Download };
bool isUnfinished(const eng::Value& lastGameInfo);
Resume resumeStep(const eng::Value& lastGameInfo, bool packInstalled);
// The game's wait layer opens in mode 4 on the game's server and room.
WaitLayerInfo joinInfo(const eng::Value& lastGameInfo);
// The wait layer of the game's entry in gameConfig; none when the game has no entry.
std::optional<std::string> waitLayerOf(const eng::Value& lastGameInfo);

}  // namespace login

class LoginScene final : public UIBase {
    HALL_VIEW_LAYOUT(LoginScene, "app.views.LoginScene", "platfrom/scene/LoginScene")

public:
    ResList armatureTable() const override;
    void initUi(const eng::Value& info) override;
    void onEnter() override;
    void onCoustomEvt(const Command& cmd, const EventData& data) override;

    void login(const login::LoginRequest& request);
    void httpLoginSuc(const eng::Value& data);
    void cacheLogin();
    void onLoginReturn(std::string_view body);
    void onUserInfoReturn(std::string_view body);
    void checkIsGameExit(const eng::Value& lastGameInfo);
    void joinGame(const eng::Value& lastGameInfo);
    void downGameFinish(const eng::Value& gameId);
    void clearGameState();

    const eng::Value& lastGameInfo() const { return _lastGameInfo; }

private:
    void onLoginReply(const std::string& body);
    void loginFailed(const std::string& text);
    void onLoginButton(login::LoginButton button);
    void updateLoginButtons();
    void enterLobby();

    struct {
        eng::Button* btn_wx = nullptr;
        eng::Button* btn_xl = nullptr;
        eng::Button* btn_phone = nullptr;
        eng::Button* btn_testLogin = nullptr;
        eng::CheckBox* check_agree_service = nullptr;
        eng::CheckBox* check_agree_private = nullptr;
        eng::Button* btn_clause = nullptr;
        eng::Button* btn_privacy = nullptr;
    } _n;
    eng::Value _lastGameInfo;
    eng::TimerHandle _cacheTimer = 0;
};
