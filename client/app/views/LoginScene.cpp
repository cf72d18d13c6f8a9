/*
 * Turns a login of whatever kind into one HTTP request and carries its reply through the hall
 * connection to a game or the lobby. The free functions in namespace login build requests, read
 * replies and make the decisions without touching the scene, while the LoginScene methods act on
 * the results. A request goes from login() to onLoginReply() and httpLoginSuc(), which stores the
 * record and opens the hall wait layer; the gate and account replies then come back as events
 * through onCoustomEvt(). The steps share the cached record, the socket infos in DataManager and
 * _lastGameInfo, which is kept so that a finished download can resume the game. The account is
 * asked for only after the gate login succeeded, because the request uses the uname stored by
 * httpLoginSuc().
 */
#include "client/app/views/LoginScene.h"

#include "client/app/manager/DataManager.h"
#include "client/app/manager/GameManager.h"
#include "client/app/manager/SoundManager.h"
#include "client/app/manager/UiManager.h"
#include "client/app/manager/UiManagerLogic.h"
#include "client/app/manager/YimManager.h"
#include "client/app/models/UserEntity.h"
#include "client/app/models/UtilsCall.h"
#include "client/app/models/gameConfig.h"
#include "client/base/WeakCall.h"
#include "client/cmd/CMD.h"
#include "client/common/layer/LoadLayer.h"
#include "client/common/layer/PhoneLayer.h"
#include "client/common/other/PbSocket.h"
#include "client/common/other/ServerMessage.h"
#include "client/config.h"
#include "client/hall/HallHttp.h"
#include "client/hall/HallSocket.h"
#include "client/packages/mvc/AppBase.h"
#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/Utils.h"
#include "client/rcs/ValueReader.h"
#include "client/rcs/displayUtils.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/platform/CredentialStore.h"
#include "engine/platform/Json.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"

HALL_REGISTER_VIEW(LoginScene);

namespace login {

using values::asInteger;
using values::asText;
using values::field;

namespace {
// The application id of every login that is not a WeChat or Xianliao one.
constexpr std::string_view OWN_APPID = "1";
// WeChat and Xianliao logins send this in place of a password.
constexpr std::string_view CODE_PASSWORD = "1";
}  // namespace

// The desktop flag is tested first, so the button does not matter there. Elsewhere Test leaves the
// switch and reaches the same result through the last return.
ButtonAction actionOf(LoginButton button, bool desktop) {
    if (desktop) return ButtonAction::TestLogin;
    switch (button) {
        case LoginButton::WeChat: return ButtonAction::AskWeChat;
        case LoginButton::Xianliao: return ButtonAction::AskXianliao;
        case LoginButton::Phone: return ButtonAction::OpenPhoneWindow;
        case LoginButton::Test: break;
    }
    return ButtonAction::TestLogin;
}

LoginRequest wechatLogin(std::string code, std::string appid) {
    return {LoginType::WeChat, std::move(code), std::string(CODE_PASSWORD), std::move(appid)};
}

LoginRequest phoneLogin(std::string number, std::string password) {
    return {LoginType::Phone, std::move(number), std::move(password), std::string(OWN_APPID)};
}

// The player id and token from the last successful reply take the places of name and password, so
// loginUrl() needs no special case for a cached login.
LoginRequest cachedLogin(std::string playerId, std::string token) {
    return {LoginType::Cached, std::move(playerId), std::move(token), std::string(OWN_APPID)};
}

// An empty testPassword still gives a request; login() only logs a warning and sends it.
LoginRequest testLogin() { return {LoginType::Test, "-1", config::settings().testPassword, std::string(OWN_APPID)}; }

LoginRequest xianliaoLogin(std::string code) {
    return {LoginType::Xianliao, std::move(code), std::string(CODE_PASSWORD), config::settings().xlAppId};
}

// The enum's number goes into the query, so the values of LoginType are part of the request format
// and must not be renumbered; 4 is unused. For example phoneLogin("123", "abc") gives type=1,
// name=123, pwd=abc and appid=1.
std::optional<std::string> loginUrl(const LoginRequest& request) {
    return uimanager::genHttpUrl(hallhttp::endpoint("url_login"), {{"type", std::to_string(int(request.type))},
                                                                   {"name", request.name},
                                                                   {"pwd", request.pwd},
                                                                   {"appid", request.appid}});
}

// The checks run from the outside in: a body that is no JSON object is Failed with the fixed text,
// then a true `success` wins whatever `code` says, and only then is the code looked at. Only
// Success carries data; the other outcomes leave it null.
LoginReply readLoginReply(std::string_view body) {
    auto reply = eng::json::parse(body);
    if (!reply || !reply->is_object()) return {LoginReply::Outcome::Failed, std::string(REQUEST_FAILED), nullptr};
    const std::string msg = hallhttp::msgOr(*reply, "");
    if (values::asBool(field(*reply, "success"), false))
        return {LoginReply::Outcome::Success, msg, field(*reply, "data")};
    // Only the text "201" is the refusal that keeps the record.
    const eng::Value& code = field(*reply, "code");
    // The type test comes first because get<std::string>() throws on a value that is not a string.
    // {"code":"201"} therefore gives Alert, while the number 201 falls through to Refused.
    if (code.is_string() && code.get<std::string>() == "201") return {LoginReply::Outcome::Alert, msg, nullptr};
    return {LoginReply::Outcome::Refused, msg, nullptr};
}

// Missing fields do not reject the text. The object {} becomes a record with an empty name and
// time 0, which cacheStep() then finds expired against the present clock.
std::optional<Record> parseRecord(std::string_view text) {
    if (text.empty()) return std::nullopt;
    auto v = eng::json::parse(text);
    if (!v || !v->is_object()) return std::nullopt;
    Record r;
    r.name = asText(field(*v, "name"), "");
    r.pwd = asText(field(*v, "pwd"), "");
    r.time = asInteger(field(*v, "time"), 0);
    return r;
}

// The three keys must stay the same as those parseRecord() reads, or records already stored on
// devices lose their values.
std::string recordText(const Record& record) {
    return eng::Value{{"name", record.name}, {"pwd", record.pwd}, {"time", record.time}}.dump();
}

// Keeping the held time means that the lifetime runs from the first login and is not extended by
// later ones. A record made at 1000 and used again at 50000 is stored with time 1000 and still
// runs out after 87400.
Record afterLogin(const std::optional<Record>& held, std::string playerId, std::string token, std::int64_t now) {
    return {std::move(playerId), std::move(token), held ? held->time : now};
}

// The limit itself still counts as valid: with time 1000, now 87400 gives a difference of 86400
// and LogIn, and 87401 gives Expire. Both times are in seconds.
CacheStep cacheStep(const std::optional<Record>& record, std::int64_t now) {
    if (!record) return CacheStep::Nothing;
    return now - record->time <= RECORD_LIFETIME ? CacheStep::LogIn : CacheStep::Expire;
}

// clearRecord() leaves an empty text under the key, which parseRecord() reads as no record.
std::optional<Record> loadRecord() {
    return parseRecord(eng::CredentialStore::instance().load(eng::UserDefault::instance(), RECORD_KEY));
}

void storeRecord(const Record& record) {
    auto& store = eng::UserDefault::instance();
    // Never kept in the clear: without the store's key the player logs in again next time.
    if (!eng::CredentialStore::instance().save(store, RECORD_KEY, recordText(record))) {
        eng::log::warn("login: the cached login could not be sealed and is not kept");
        // Emptying the key also removes an earlier record, so a failed save cannot leave an old
        // token behind for the next start.
        store.setStringForKey(RECORD_KEY, "");
    }
    // Reached on both paths, so the emptied key is written out just as a saved record is.
    store.flush();
}

void clearRecord() {
    auto& store = eng::UserDefault::instance();
    store.setStringForKey(RECORD_KEY, "");
    store.flush();
}

// Copies the account fields first and the item counts after them. The uid is turned into text,
// while most of the others are handed on as the values the server sent.
void fillUser(UserEntity& user, const eng::Value& info) {
    user.setName(field(info, "name"));
    user.setUid(asText(field(info, "uid"), ""));
    user.setNick(field(info, "nick"));
    user.setHead(field(info, "head"));
    user.setHeadUrl(field(info, "headUrl"));
    user.setPhone(field(info, "phone"));
    user.setLevel(field(info, "lv"));
    user.setIP(field(info, "ipaddress"));
    user.setSex(field(info, "sex"));
    const auto& props = gameConfig::gameConfig().propsId;
    // A name missing from the table gives an empty optional. It never equals `type`, which is
    // known to hold a number by the time they are compared, so such a prop is simply not set.
    auto idOf = [&props](const char* name) {
        auto it = props.find(name);
        return it == props.end() ? std::optional<std::int64_t>() : std::optional<std::int64_t>(it->second);
    };
    const eng::Value& counts = field(info, "counts");
    // Without a list the user's gold, cards and score keep the values they had; they are not reset
    // to 0.
    if (!counts.is_array()) return;
    for (const auto& prop : counts) {
        const auto type = asInteger(field(prop, "type"));
        // An entry without a readable type is skipped and the rest of the list is still applied.
        if (!type) continue;
        const eng::Value count = asInteger(field(prop, "count"), 0);
        // With GOLD at 1001 in the table, {"type":1001,"count":50} sets the gold to 50. A count
        // that is missing becomes 0.
        if (type == idOf("GOLD")) user.setGold(count);
        else if (type == idOf("ROOM_CARD")) user.setRoomCard(count);
        else if (type == idOf("SCORE")) user.setScore(count);
        else if (type == idOf("PRIZE_CARD")) user.setPrizeCard(count);
    }
}

// Both conditions are needed: a game id other than 0, which is the hall's id, and an open `logic`
// record. A null lastGameInfo yields 0 and so counts as finished.
bool isUnfinished(const eng::Value& lastGameInfo) {
    return asInteger(field(lastGameInfo, "gameId"), 0) != 0 &&
           values::asBool(field(field(lastGameInfo, "logic"), "isOpen"), false);
}

// The pack matters only for an unfinished game; without one the answer is Lobby whether or not a
// pack is there.
Resume resumeStep(const eng::Value& lastGameInfo, bool packInstalled) {
    if (!isUnfinished(lastGameInfo)) return Resume::Lobby;
    return packInstalled ? Resume::Join : Resume::Download;
}

WaitLayerInfo joinInfo(const eng::Value& lastGameInfo) {
    const eng::Value& detail = field(lastGameInfo, "detail");
    WaitLayerInfo w;
    w.type = WaitMode::Login;
    // The wait layer takes a list of servers, so the single `logic` record is wrapped in an array
    // of one element.
    w.arrSafeIps = eng::Value::array({field(lastGameInfo, "logic")});
    w.roomId = field(detail, "roomId");
    // The game id and room type identify the connection here, as HALL and 0 do for the hall in
    // httpLoginSuc().
    w.socketId = asInteger(field(lastGameInfo, "gameId"), 0);
    w.socketType = asInteger(field(detail, "type"), 0);
    return w;
}

// Looks the entry up by game id and room type, so game 8852 with type 2 uses the entry
// "game_8852_2". An entry with an empty path counts as none, which keeps joinGame() from opening a
// window without a name.
std::optional<std::string> waitLayerOf(const eng::Value& lastGameInfo) {
    auto entry = gameConfig::gameConfig().entry(asInteger(field(lastGameInfo, "gameId"), 0),
                                                asInteger(field(field(lastGameInfo, "detail"), "type"), 0));
    if (!entry || entry->waitLayer.empty()) return std::nullopt;
    return entry->waitLayer;
}

}  // namespace login

namespace {

// Asks GameManager afresh on each call, so the answer can change from false to true once a
// download has finished.
bool packInstalled(const eng::Value& lastGameInfo) {
    return GameManager::Instance().isGameExit(values::field(lastGameInfo, "gameId")).has_value();
}

}  // namespace

// The same animation path stands in _releaseTable in initUi(), so a change of the path belongs in
// both places.
ResList LoginScene::armatureTable() const { return {{"armatrue-json", "", "", "platfrom/move/QORLV_LOGO"}}; }

void LoginScene::initUi(const eng::Value&) {
    _releaseTable = {{"image", "platfrom/big/loading_bg.png", "", ""},
                     {"plist", "platfrom/plist/welcome_ui.png", "platfrom/plist/welcome_ui.plist", ""},
                     {"armatrue-json", "", "", "platfrom/move/QORLV_LOGO"},
                     {"plist", "platfrom/move/QORLV_LOGO0.png", "platfrom/move/QORLV_LOGO0.plist", ""},
                     {"plist", "platfrom/move/QORLV_LOGO1.png", "platfrom/move/QORLV_LOGO1.plist", ""}};
    eng::Node* root = getResourceNode();
    _n.btn_wx = bind<eng::Button>(root, "btn_wx");
    _n.btn_xl = bind<eng::Button>(root, "btn_xl");
    _n.btn_phone = bind<eng::Button>(root, "btn_phone");
    _n.btn_testLogin = bind<eng::Button>(root, "btn_testLogin");
    _n.check_agree_service = bind<eng::CheckBox>(root, "check_agree_service");
    _n.check_agree_private = bind<eng::CheckBox>(root, "check_agree_private");
    _n.btn_clause = bind<eng::Button>(root, "btn_clause");
    _n.btn_privacy = bind<eng::Button>(root, "btn_privacy");

    using login::LoginButton;
    // Captures the button's role by value, because the callback runs long after this function has
    // returned.
    auto loginButton = [this](eng::Button* button, LoginButton which) {
        addBtnEvt(button, weakCall(this, [which](LoginScene& self) { self.onLoginButton(which); }));
    };
    loginButton(_n.btn_wx, LoginButton::WeChat);
    loginButton(_n.btn_xl, LoginButton::Xianliao);
    loginButton(_n.btn_phone, LoginButton::Phone);
    loginButton(_n.btn_testLogin, LoginButton::Test);
    // Hidden on every platform; on the desktop build the other login buttons lead to the test
    // login instead.
    if (_n.btn_testLogin) _n.btn_testLogin->setVisible(false);
    // The number is handed to the window as its argument and selects the text: 1 for the clause
    // button, 2 for the privacy button.
    auto agreement = [](int which) {
        return [which](const eng::Value&) { UiManager::Instance().openWindow(login::CLAUSE_WINDOW, which); };
    };
    addBtnEvt(_n.btn_clause, agreement(1));
    addBtnEvt(_n.btn_privacy, agreement(2));
    for (eng::CheckBox* box : {_n.check_agree_service, _n.check_agree_private}) {
        if (!box) continue;
        box->addCheckBoxEventListener(weakCall(this, [](LoginScene& self) {
            self.updateLoginButtons();
            SoundManager::Instance().playClickSound();
        }));
    }
    // Sets the buttons to match the boxes' state at the start; otherwise they would stay as the
    // layout has them until the first tick.
    updateLoginButtons();

    addCustomEvent();
    // The desktop build starts the cached login from this timer and the other platforms from
    // onEnter(). The two conditions must stay opposites, or the login would run twice or not at
    // all.
    if (Utils::utils::isWindows())
        _cacheTimer = eng::Director::instance().getScheduler().scheduleOnce(
            this, weakCall(this, &LoginScene::cacheLogin), login::DESKTOP_CACHE_DELAY);
}

void LoginScene::onEnter() {
    UIBase::onEnter();
    // Comes before the cached login below, so connections left from an earlier game are closed
    // before a new login begins.
    clearGameState();
    auto& audio = eng::AudioEngine::instance();
    audio.stopMusic(false);
    audio.stopAllEffects();
    SoundManager::Instance().setLocalSoundVolume();
    if (!Utils::utils::isWindows()) cacheLogin();
}

// A box missing from the layout counts as not ticked, which leaves the three buttons disabled. The
// test button is not touched here.
void LoginScene::updateLoginButtons() {
    const bool on = login::loginEnabled(_n.check_agree_service && _n.check_agree_service->isSelected(),
                                        _n.check_agree_private && _n.check_agree_private->isSelected());
    for (eng::Button* button : {_n.btn_wx, _n.btn_xl, _n.btn_phone})
        if (button) button->setEnabled(on);
}

void LoginScene::onLoginButton(login::LoginButton button) {
    switch (login::actionOf(button, Utils::utils::isWindows())) {
        case login::ButtonAction::TestLogin: login(login::testLogin()); break;
        case login::ButtonAction::AskWeChat: UtilsCall::Instance().wchatLogin(); break;
        case login::ButtonAction::AskXianliao: UtilsCall::Instance().xchatLogin(); break;
        case login::ButtonAction::OpenPhoneWindow:
            // Nothing is sent when the window opens; the login starts when the window calls back
            // with number and password.
            phone::open({{"type", static_cast<int>(phone::PhoneType::Login)}},
                        weakCall(this, [](LoginScene& self, const std::string& number, const std::string& password) {
                            self.login(login::phoneLogin(number, password));
                        }));
            break;
    }
}

void LoginScene::login(const login::LoginRequest& request) {
    auto url = login::loginUrl(request);
    // Returns before the wait node is shown, since without a request no reply would come to take
    // it down again.
    if (!url) return;
    // The server refuses these; the line says which setting the run lacks.
    if (request.type == login::LoginType::Test && request.pwd.empty())
        eng::log::warn("login: the settings give no testPassword for the test login");
    if (request.type == login::LoginType::Xianliao && request.appid.empty())
        eng::log::warn("login: the settings give no XL_APPID for the Xianliao login");
    // The address carries the password or token: HTTP logs it without its query.
    UiManager::Instance().showWaitNode(true);
    // Each way out of the request hides the wait node: httpLoginSuc(), the alert branch and
    // loginFailed(). A new outcome has to do the same, or the screen stays blocked.
    sendGetHttp(*url, weakCall(this, &LoginScene::onLoginReply),
                weakCall(this, [](LoginScene& self) { self.loginFailed(std::string(login::REQUEST_FAILED)); }));
}

void LoginScene::onLoginReply(const std::string& body) {
    const login::LoginReply reply = login::readLoginReply(body);
    auto& ui = UiManager::Instance();
    switch (reply.outcome) {
        case login::LoginReply::Outcome::Success: httpLoginSuc(reply.data); break;
        case login::LoginReply::Outcome::Alert:
            ui.showAlert(reply.msg);
            ui.showWaitNode(false);
            break;
        case login::LoginReply::Outcome::Refused:
        case login::LoginReply::Outcome::Failed: loginFailed(reply.msg); break;
    }
}

// Serves refusals, unreadable replies and failed requests alike. The record is emptied in all
// three cases, so the next start does not try the cached login again.
void LoginScene::loginFailed(const std::string& text) {
    auto& ui = UiManager::Instance();
    ui.showMsgTips(text);
    ui.showWaitNode(false);
    login::clearRecord();
}

void LoginScene::httpLoginSuc(const eng::Value& data) {
    using values::asText;
    using values::field;
    UiManager::Instance().showWaitNode(false);
    // The held record is loaded before it is overwritten, because afterLogin() takes its time from
    // it. The token of this reply replaces the old one and is what the next cached login sends.
    login::storeRecord(login::afterLogin(login::loadRecord(), asText(field(data, "playerId"), ""),
                                         asText(field(data, "token"), ""), UiManager::Instance().wallClockNow()));
    eng::Value& infos = DataManager::Instance().getSocketInfos();
    // Setting a key by name needs an object. An existing object is kept, so its other keys survive
    // and only uname and pwd change.
    if (!infos.is_object()) infos = eng::Value::object();
    infos["uname"] = field(data, "playerId");
    // This is the ticket for the gate login, not the token kept in the cached record.
    infos["pwd"] = field(data, "gateServerTicket");
    WaitLayerInfo hall;
    hall.type = WaitMode::Login;
    hall.socketId = gameConfig::gameId::HALL;
    hall.socketType = 0;
    hall.arrSafeIps = field(data, "hall_list");
    UiManager::Instance().openWindow("hall/HallWaitLayer", hall.toValue());
}

void LoginScene::cacheLogin() {
    // The one-shot timer has fired by now, so its handle is dropped. When called from onEnter() it
    // is 0 already.
    _cacheTimer = 0;
    const auto record = login::loadRecord();
    switch (login::cacheStep(record, UiManager::Instance().wallClockNow())) {
        case login::CacheStep::LogIn: login(login::cachedLogin(record->name, record->pwd)); break;
        case login::CacheStep::Expire: login::clearRecord(); break;
        case login::CacheStep::Nothing: break;
    }
}

// Events of the platform logins and downloads carry a value, while the two gate server replies
// carry raw bytes that their handlers decode.
void LoginScene::onCoustomEvt(const Command& cmd, const EventData& data) {
    namespace S = CMD::SYSTEM;
    using values::asText;
    using values::field;
    const eng::Value& v = data.value();
    if (cmd == S::UUID_RETURN) {
        UtilsCall::Instance().wchatLogin();
    } else if (cmd == S::WCHAT_ERROR) {
        // The hub shows the error's text in every scene; here the login gives up.
        UiManager::Instance().showWaitNode(false);
        login::clearRecord();
    } else if (cmd == S::WCHAT_AUTH_SUCCESS) {
        // The app id comes with the event, unlike the Xianliao login below, which takes its own
        // from the settings.
        login(login::wechatLogin(asText(field(v, "code"), ""), asText(field(v, "appid"), "")));
    } else if (cmd == S::XL_LOGIN_SUC) {
        login(login::xianliaoLogin(asText(field(v, "code"), "")));
    } else if (cmd == CMD::GATE_SERVER::RES_GATE_LOGIN) {
        onLoginReturn(data.bytes());
    } else if (cmd == CMD::GATE_SERVER::RES_GET_ACCOUNTINFO) {
        onUserInfoReturn(data.bytes());
    } else if (cmd == CMD::USER_DEFINE::DOWNLOAD_GAME_FINISH) {
        downGameFinish(v);
    }
}

// On success only the account request goes out; the login continues in onUserInfoReturn() when its
// reply arrives. On a refusal the hall connection is closed and the cached record stays, unlike
// after a refused HTTP login.
void LoginScene::onLoginReturn(std::string_view body) {
    // A body that does not decode is a refusal without a message.
    const eng::Value reply = servermessage::decode("ResGateLogin", body, "LoginScene").value_or(eng::Value());
    const eng::Value& result = values::field(reply, "result");
    if (values::asBool(values::field(result, "success"), false)) {
        HallSocket::Instance().getUserInfo(values::field(DataManager::Instance().getSocketInfos(), "uname"));
        return;
    }
    HallSocket::Instance().distory();
    const std::string msg = values::asText(values::field(result, "msg"), "");
    if (!msg.empty()) UiManager::Instance().showMsgTips(msg);
}

void LoginScene::onUserInfoReturn(std::string_view body) {
    auto reply = servermessage::decode("ResGetAccountInfo", body, "LoginScene");
    // A reply that cannot be decoded changes nothing: the user stays unfilled and neither the
    // lobby nor a game is entered.
    if (!reply) return;
    if (!values::asBool(values::field(values::field(*reply, "result"), "success"), false)) {
        const std::string msg = values::asText(values::field(*reply, "msg"), "");
        if (!msg.empty()) UiManager::Instance().showMsgTips(msg);
        return;
    }
    const eng::Value& account = values::field(*reply, "accountInfo");
    auto me = DataManager::Instance().getMySelf();
    // Must precede the YimManager call, which takes the uid that is filled in here.
    login::fillUser(*me, account);
    if (!DataManager::Instance().getIsYVsdkLogin()) YimManager::Instance().init(values::asText(me->getUid(), ""));
    SoundManager::Instance().setLocalSoundVolume();
    // Comes last because it may leave this scene, and by then the user and the sound volume have
    // to be set.
    checkIsGameExit(values::field(account, "lastGameInfo"));
}

void LoginScene::checkIsGameExit(const eng::Value& lastGameInfo) {
    // Kept for downGameFinish(), which has only the id of the downloaded game and needs the room
    // and server from here.
    _lastGameInfo = lastGameInfo;
    switch (login::resumeStep(lastGameInfo, packInstalled(lastGameInfo))) {
        case login::Resume::Join: joinGame(lastGameInfo); break;
        case login::Resume::Download:
            UiManager::Instance().showDownGameLayer(true, values::asInteger(values::field(lastGameInfo, "gameId"), 0));
            break;
        case login::Resume::Lobby: enterLobby(); break;
    }
}

void LoginScene::joinGame(const eng::Value& lastGameInfo) {
    // Decided again because this is also reached after a download. If the pack still cannot be
    // found, the player goes to the lobby instead of being offered the download a second time.
    if (login::resumeStep(lastGameInfo, packInstalled(lastGameInfo)) != login::Resume::Join) {
        enterLobby();
        return;
    }
    auto waitLayer = login::waitLayerOf(lastGameInfo);
    if (!waitLayer) {
        eng::log::warn("LoginScene: the unfinished game " + values::asText(values::field(lastGameInfo, "gameId"), "?") +
                       " has no wait layer, the lobby is entered");
        enterLobby();
        return;
    }
    UiManager::Instance().openWindow(*waitLayer, login::joinInfo(lastGameInfo).toValue());
}

void LoginScene::downGameFinish(const eng::Value& gameId) {
    // Before the account reply there is no game to resume, so a download that ends earlier is
    // ignored.
    if (_lastGameInfo.is_null()) return;
    const auto finished = values::asInteger(gameId);
    // `finished` is tested on its own because two empty optionals compare equal: an unreadable id
    // on both sides would otherwise count as a match. Downloads of other games are ignored.
    if (finished && finished == values::asInteger(values::field(_lastGameInfo, "gameId"))) joinGame(_lastGameInfo);
}

void LoginScene::enterLobby() {
    // The scene's own application is preferred; the one UiManager holds stands in when the scene
    // has none.
    AppBase* app = getApp() ? getApp() : UiManager::Instance().getApp();
    if (!app) {
        eng::log::error("LoginScene: no application to enter the lobby " + std::string(login::LOBBY) + " with");
        return;
    }
    auto entered = app->enterAnyScene(std::string(login::LOBBY));
    if (!entered.view)
        eng::log::warn("LoginScene: logged in; the lobby " + std::string(login::LOBBY) +
                       " is not there to enter: " + entered.error);
}

// The stored game id decides how much is cleaned up. For -1 only the web images go, for 0 the
// sockets are closed as well, and for a game such as 8852 its release list is freed too.
void LoginScene::clearGameState() {
    auto& data = DataManager::Instance();
    const std::int64_t gameId = values::asInteger(data.getGameId(), gameConfig::gameId::NULL_);
    if (gameId != gameConfig::gameId::NULL_) {
        HallSocket::Instance().distory();
        auto& games = GameManager::Instance();
        if (auto socket = games.getSocket(gameId)) {
            // Closed first and removed from GameManager afterwards, while the local handle still
            // refers to it.
            socket->distory();
            games.removeSocket(gameId);
        }
        if (gameId != gameConfig::gameId::HALL) {
            auto entry = gameConfig::gameConfig().entry(
                gameId, values::asInteger(data.getGameType(), gameConfig::gameType::NULL_));
            // A game or room type without an entry in the configuration has no list to free and is
            // passed over.
            if (entry) Utils::utils::releaseRes(loadlayer::readResList(entry->release));
        }
    }
    Utils::displayUtils::releaseWebImage();
    // Reset only at the end, since the code above needs both values to find the socket and the
    // entry. Afterwards a second call skips the socket part.
    data.setGameId(gameConfig::gameId::NULL_);
    data.setGameType(gameConfig::gameType::NULL_);
}
