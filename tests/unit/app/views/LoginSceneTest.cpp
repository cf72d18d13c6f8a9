// The login scene on the manual clock: login kinds and their addresses, the reply outcomes and
// the cached record, the agreement boxes, the gate login and the account reply over the scripted
// hall connection, the resume of an unfinished game, and what an entry clears.
#include "client/app/views/LoginScene.h"

#include "client/app/manager/SoundManager.h"
#include "client/app/manager/YimManager.h"
#include "client/app/models/UserEntity.h"
#include "client/common/layer/PhoneLayer.h"
#include "client/config.h"
#include "client/hall/HallWaitLayer.h"
#include "engine/audio/AudioEngine.h"
#include "engine/cache/TextureCache.h"
#include "engine/platform/CredentialStore.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/EditBox.h"
#include "tests/doubles/FakeNativeBridge.h"
#include "tests/doubles/FakeVoiceSdk.h"
#include "tests/support/RegistrySnapshot.h"
#include "tests/support/UiTestFixture.h"
#include "tests/unit/hall/HallFixture.h"

using login::LoginType;

// Settings and the game configuration are global, so both are set before the URLs are built, and
// the settings are put back afterwards. testPassword feeds only the type 3 query and xlAppId only
// the type 5 query.
TEST(LoginKinds, EachKindFillsItsQueryAndEveryValueIsEncoded) {
    gameConfig::reloadGameConfig(eng::Value::object()).formatStrIp("web.test");
    config::Settings s;
    s.testPassword = "246810";
    s.xlAppId = "XlApp0123456789A";
    config::setSettings(s);
    const std::string at = "http://web.test/mirelan/i/appinterface/user-login?";
    // The order of the fields is fixed: type, name, pwd, appid. A kind with no password of its own
    // sends pwd=1 and one with no app id sends appid=1. The arguments carry reserved characters on
    // purpose: '#' must become %23, '+' %2B, '&' %26, and a space %20 rather than '+', or the
    // server would split or misread the query.
    const std::pair<login::LoginRequest, std::string> cases[] = {
        {login::wechatLogin("wx#code", "wx+app"), "type=0&name=wx%23code&pwd=1&appid=wx%2Bapp"},
        {login::phoneLogin("13800000001", "p&ss+w=rd#1 x"),
         "type=1&name=13800000001&pwd=p%26ss%2Bw%3Drd%231%20x&appid=1"},
        {login::cachedLogin("10001", "tok/=+"), "type=2&name=10001&pwd=tok%2F%3D%2B&appid=1"},
        {login::testLogin(), "type=3&name=-1&pwd=246810&appid=1"},
        {login::xianliaoLogin("xl&code"), "type=5&name=xl%26code&pwd=1&appid=XlApp0123456789A"},
    };
    for (const auto& [request, query] : cases) EXPECT_EQ(login::loginUrl(request), at + query);
    config::setSettings({});
}

TEST(LoginKinds, OnTheDesktopEveryButtonIsTheTestLogin) {
    using login::ButtonAction;
    using login::LoginButton;
    // The second argument says whether this is the desktop. There the button pressed makes no
    // difference, while elsewhere only the Test button still leads to the test login.
    for (auto b : {LoginButton::WeChat, LoginButton::Xianliao, LoginButton::Phone, LoginButton::Test})
        EXPECT_EQ(login::actionOf(b, true), ButtonAction::TestLogin);
    EXPECT_EQ(login::actionOf(LoginButton::WeChat, false), ButtonAction::AskWeChat);
    EXPECT_EQ(login::actionOf(LoginButton::Xianliao, false), ButtonAction::AskXianliao);
    EXPECT_EQ(login::actionOf(LoginButton::Phone, false), ButtonAction::OpenPhoneWindow);
    EXPECT_EQ(login::actionOf(LoginButton::Test, false), ButtonAction::TestLogin);
    // Walks the four combinations of the two ticks: just true with true enables the login.
    for (bool service : {false, true})
        for (bool privacy : {false, true}) EXPECT_EQ(login::loginEnabled(service, privacy), service && privacy);
}

TEST(LoginReplies, OnlyTheText201KeepsTheRecord) {
    using O = login::LoginReply::Outcome;
    // The type of the code matters as well as its value: "201" as text is an Alert, while 201 as a
    // number is an ordinary refusal. A reply without "success" counts as unsuccessful, so
    // {"code":"201"} is still an Alert. A body that is valid JSON but not an object, such as [1],
    // fails just like HTML or an empty body.
    const std::pair<const char*, O> cases[] = {
        {R"({"success":true,"data":{"playerId":"1"}})", O::Success},
        {R"({"success":false,"code":"201","msg":"冻结"})", O::Alert},
        {R"({"success":false,"code":201,"msg":"冻结"})", O::Refused},
        {R"({"success":false,"code":"500","msg":"错误"})", O::Refused},
        {R"({"code":"201"})", O::Alert},
        {"<html>502</html>", O::Failed},
        {"", O::Failed},
        {"[1]", O::Failed},
    };
    // The outcomes are compared as ints so that a failure prints readable numbers, and the body
    // names the row.
    for (const auto& [body, outcome] : cases) EXPECT_EQ(int(login::readLoginReply(body).outcome), int(outcome)) << body;
    // An unreadable body has no message of its own, so a fixed text takes its place; a readable
    // refusal passes on the server's msg.
    EXPECT_EQ(login::readLoginReply("nope").msg, "获取服务器地址失败!");
    EXPECT_EQ(login::readLoginReply(R"({"success":false,"code":"201","msg":"冻结"})").msg, "冻结");
    EXPECT_EQ(login::readLoginReply(R"({"success":true,"data":{"playerId":"7"}})").data["playerId"], "7");
}

TEST(LoginRecord, ItLastsADayFromItsCreationWhateverLoginsFollow) {
    // The third field is the creation time in seconds. At 87400 the age is exactly 86400 and the
    // record still logs in; at 87401 it is 86401 and expires, so the limit itself is included.
    const login::Record made{"10001", "tok", 1000};
    EXPECT_EQ(login::cacheStep(made, 1000 + 86400), login::CacheStep::LogIn);
    EXPECT_EQ(login::cacheStep(made, 1000 + 86401), login::CacheStep::Expire);
    EXPECT_EQ(login::cacheStep(std::nullopt, 5), login::CacheStep::Nothing);
    // A later login swaps in the new token but keeps the time 1000, so logging in again never
    // prolongs the record. Only when there is no earlier record does the current time, 90000,
    // become the creation time.
    EXPECT_EQ(login::afterLogin(made, "10001", "tok2", 90000), (login::Record{"10001", "tok2", 1000}));
    EXPECT_EQ(login::afterLogin(std::nullopt, "10001", "tok", 90000), (login::Record{"10001", "tok", 90000}));
    EXPECT_EQ(login::parseRecord(login::recordText(made)), made);
    // The reader accepts either JSON type for both fields: a numeric name becomes text and a
    // textual time becomes a number.
    EXPECT_EQ(login::parseRecord(R"({"name":10001,"pwd":"t","time":"1000"})"), (login::Record{"10001", "t", 1000}));
    // Unreadable text yields no record at all, which cacheStep treats as Nothing rather than
    // Expire.
    EXPECT_FALSE(login::parseRecord(""));
    EXPECT_FALSE(login::parseRecord("garbage"));
    // A record without its time is as old as can be.
    EXPECT_EQ(login::cacheStep(login::parseRecord(R"({"name":"1","pwd":"t"})"), 86401), login::CacheStep::Expire);
}

namespace {

// The lobby and a game's wait layer only say they were opened (uitest's recording windows).
using uitest::opened;
using uitest::registerRecording;

// The address without its query; loginUrls uses it as a prefix to pick login requests out of all
// the traffic.
constexpr const char* kLoginAt = "http://web.test/mirelan/i/appinterface/user-login";
constexpr const char* kWaitLayer = "yymj/layer/WaitLayer";  // YYMJ's, from its pack

// Runs the real login scene and hall wait layer against a fake HTTP client, native bridge, voice
// SDK and scripted socket. A test enters the scene, taps or calls into it, answers the HTTP login,
// then feeds server frames through serve. The helpers depend on that order, because each one acts
// on the latest request or the current connection.
class Login : public hallfix::Fixture {
protected:
    void SetUp() override {
        // The stand-ins below go again when the test ends: later tests meet the real windows.
        registry = std::make_unique<testsupport::RegistrySnapshot>();
        // The registry snapshot has to come before the base set-up and the registrations below, so
        // that restoring it undoes them all.
        hallfix::Fixture::SetUp();
        registerView<HallWaitLayer>("hall/HallWaitLayer");
        registerView<LoginScene>("app.views.LoginScene");
        registerRecording(std::string(login::LOBBY));
        registerRecording(kWaitLayer);
        // The list of opened windows is shared between tests, so entries from an earlier one would
        // upset the exact comparisons.
        opened().clear();
        // Records are sealed with a key file; keeping it under the test's own folder separates its
        // key from those of other runs.
        eng::CredentialStore::instance().setKeyFilePath(tmp + "/credential.key");
        gameConfig::reloadGameConfig(eng::Value::object()).formatStrIp("web.test");
        config::Settings s;
        s.testPassword = "246810";
        s.xlAppId = "XlApp0123456789A";
        config::setSettings(s);
        // The hook reads the member at each call, so a test moves the wall clock by changing now.
        // Stepping frames does not touch it.
        UiManager::Instance().hooks.wallClockSeconds = [this] { return now; };
        UiManager::Instance().setApp(&app);
        native = std::make_shared<eng::FakeNativeBridge>();
        eng::NativeBridge::setShared(native);
        voice = eng::FakeVoiceSdk::install();
        auto& data = DataManager::Instance();
        // With no game id the first entry counts as a start-up and tears nothing down; a test that
        // wants the other path sets an id itself.
        data.setGameId(gameConfig::gameId::NULL_);
        data.setGameType(gameConfig::gameType::NULL_);
        data.setIsYVsdkLogin(false);
        data.setMySelf(std::make_shared<UserEntity>());
        data.getSocketInfos() = eng::Value::object();
    }
    // Undoes SetUp from the inside out: the fakes and the app pointer go first, then the base
    // fixture, and the registry last. The app is a member of this fixture, so the manager must let
    // go of its address before the fixture dies.
    void TearDown() override {
        eng::Platform::setTarget(eng::TargetPlatform::Desktop);
        eng::NativeBridge::setShared(nullptr);
        eng::VoiceSdk::setFactory(nullptr);
        config::setSettings({});
        UiManager::Instance().setApp(nullptr);
        hallfix::Fixture::TearDown();
        registry.reset();
    }

    // Enters the scene by name, as a log-out does; the desktop build's cached login runs 0.1 s on.
    LoginScene* enter() {
        auto made = app.enterScene("LoginScene");
        EXPECT_TRUE(made.view) << made.error;
        // The new scene becomes the running one only with a frame, so the running scene is read
        // after it.
        frame();
        scene = eng::Director::instance().getRunningSceneShared();  // where windows and toasts go now
        // The login view is a child of the running scene and is found by type; null means it was
        // not there.
        for (const auto& c : scene->getChildren())
            if (auto* s = dynamic_cast<LoginScene*>(c.get())) return s;
        return nullptr;
    }
    // Gives null when the name is missing or belongs to another kind of node.
    static eng::Button* button(LoginScene* s, const char* name) {
        return dynamic_cast<eng::Button*>(s->getResourceNode()->getChildByName(name));
    }
    static eng::CheckBox* box(LoginScene* s, const char* name) {
        return dynamic_cast<eng::CheckBox*>(s->getResourceNode()->getChildByName(name));
    }
    // Taps just the boxes that are not ticked yet. A tap toggles, so a blind second tap would
    // withdraw the agreement.
    static void agree(LoginScene* s) {
        for (const char* b : {"check_agree_service", "check_agree_private"})
            if (!box(s, b)->isSelected()) tap(box(s, b));
    }
    // Lists the login requests in the order they were made, answered or not, with their full
    // queries.
    std::vector<std::string> loginUrls() const {
        std::vector<std::string> v;
        for (const auto& r : http->requests())
            if (r.url.rfind(kLoginAt, 0) == 0) v.push_back(r.url);
        return v;
    }
    // Replies to the most recent request, whatever its address, so it must be called before
    // anything else is requested. The poll delivers the reply at once, without a frame.
    void answerLogin(const std::string& body) {
        ASSERT_NE(http->last(), nullptr);
        http->reply(http->last()->id, 200, body);
        http->poll();
    }
    static std::string success(const std::string& playerId, const std::string& token) {
        return eng::Value{{"success", true},
                          {"code", 200},
                          {"data",
                           {{"playerId", playerId},
                            {"token", token},
                            {"gateServerTicket", "ticket-" + playerId},
                            {"hall_list", eng::Value::array({{{"isopen", 1},
                                                              {"evironment", "product"},
                                                              {"safe_ips", "10.0.0.7"},
                                                              {"tcpport", 7001},
                                                              {"webport", 8081}}})}}}}
            .dump();
    }
    // Writes the record as plain text, past the sealing that a real login applies.
    static void storeRaw(const std::string& text) { eng::UserDefault::instance().setStringForKey("strLogin", text); }
    // Returns the text exactly as stored, so a sealed record comes back sealed; login::loadRecord
    // gives the readable one.
    static std::string stored() { return eng::UserDefault::instance().getStringForKey("strLogin"); }
    HallWaitLayer* hallLayer() const { return onScene<HallWaitLayer>(); }
    // The frame a server sends, delivered on the hall connection.
    void serve(std::uint32_t id, const std::string& message, const eng::Value& record) {
        // The record is encoded as the named message, framed with its id and appended to the
        // incoming bytes; the step gives the connection time to read and dispatch it.
        pipe().inbox += socketframe::encode(id, encode(message, record));
        step(0.05);
    }
    // Logs in on the desktop test button up to the hall's greeting.
    LoginScene* loggedInToTheHall() {
        // The boxes come first because the login button is disabled without them. The 0.3 s let
        // the hall connection come up, and the greeting then makes the client send its gate login,
        // so exactly one sent frame exists when this returns.
        LoginScene* s = enter();
        agree(s);
        tap(button(s, "btn_wx"));
        answerLogin(success("10001", "tok-1"));
        step(0.3);
        pipe().inbox += greeting();
        step(0.05);
        return s;
    }
    // The counts rows are told apart by type: 1001 is read as gold, 1002 as room cards, 1003 as
    // score and 1004 as prize cards. Type 1077 is an extra row that must not disturb those four.
    // The numeric uid is expected back as the text "10001".
    static eng::Value account(eng::Value lastGameInfo) {
        return {{"result", {{"success", true}, {"code", 200}}},
                {"accountInfo",
                 {{"uid", 10001},
                  {"name", "n10001"},
                  {"nick", "玩家"},
                  {"head", "3"},
                  {"headUrl", "http://img.test/h.png"},
                  {"phone", "13800000001"},
                  {"lv", 4},
                  {"ipaddress", "10.1.1.1"},
                  {"sex", 2},
                  {"counts", eng::Value::array({{{"type", 1001}, {"count", 52000}},
                                                {{"type", 1002}, {"count", 18}},
                                                {{"type", 1003}, {"count", 240}},
                                                {{"type", 1004}, {"count", 2}},
                                                {{"type", 1077}, {"count", 99}}})},
                  {"lastGameInfo", std::move(lastGameInfo)}}}};
    }
    // With open false the server takes nobody, and the scene must go to the lobby although a game
    // id is present.
    static eng::Value unfinished(bool open = true) {
        return {{"gameId", gameConfig::gameId::YYMJ},
                {"logic",
                 {{"isOpen", open},
                  {"safeIpAndPortDetails",
                   eng::Value::array({{{"evironment", "product"}, {"safeIp", "10.0.0.8"}, {"safePort", 9001}}})}}},
                {"detail", {{"roomId", 300123}, {"type", 1}}}};
    }
    std::vector<std::string> openedPaths() const {
        std::vector<std::string> v;
        for (const auto& o : opened()) v.push_back(o.path);
        return v;
    }

    std::unique_ptr<testsupport::RegistrySnapshot> registry;
    AppBase app;
    // A fixed start in seconds; record ages in the tests are written relative to it.
    std::int64_t now = 1'700'000'000;
    // Journals the names of the native calls, which shows what the scene asked of the platform.
    std::shared_ptr<eng::FakeNativeBridge> native;
    // Counts the voice clients created and gives access to the latest one, so that a test can
    // report its login.
    std::shared_ptr<eng::FakeVoiceSdk::Journal> voice;
};

}  // namespace

TEST_F(Login, ARecordOfExactlyADayLogsInByItselfOneSecondOlderIsEmptied) {
    // The age is exactly 86400 seconds, the last one that still logs in.
    storeRaw(login::recordText({"10001", "tok-old", now - 86400}));
    enter();
    EXPECT_TRUE(loginUrls().empty());  // the desktop build looks 0.1 s after the scene is made
    step(0.1);
    EXPECT_EQ(loginUrls(), std::vector<std::string>{std::string(kLoginAt) + "?type=2&name=10001&pwd=tok-old&appid=1"});

    // A fresh client starts with an empty request list, so the second half can check that nothing
    // at all was requested.
    http = std::make_shared<eng::FakeHttpClient>();
    eng::HttpClient::setShared(http);
    eng::Platform::setTarget(eng::TargetPlatform::Android);  // elsewhere it looks at once
    storeRaw(login::recordText({"10001", "tok-old", now - 86401}));
    enter();
    // No step is needed before these checks: an age of 86401 is found during the entry itself, and
    // the expired record is emptied without a request.
    EXPECT_TRUE(http->requests().empty());
    EXPECT_EQ(stored(), "");
}

TEST_F(Login, ACachedLoginKeepsTheRecordsTimeAndSealsIt) {
    // Written before records were sealed: still read.
    storeRaw(login::recordText({"10001", "tok-old", now - 3600}));
    enter();
    step(0.1);
    ASSERT_EQ(loginUrls().size(), 1u);
    // Moves the clock between sending and answering, so the record's time can be told from both
    // the request time and the reply time.
    now += 60;
    answerLogin(success("10001", "tok-new"));
    // The stored text must start with the sealed prefix and must not contain the token in readable
    // form.
    EXPECT_EQ(stored().rfind(eng::CredentialStore::kSealedPrefix, 0), 0u);
    EXPECT_EQ(stored().find("tok-new"), std::string::npos);
    // The old time survives: now has grown by 60, so now - 60 - 3600 is the same 1,699,996,400
    // that was written at the start.
    EXPECT_EQ(login::loadRecord(), (login::Record{"10001", "tok-new", now - 60 - 3600}));
    const auto& infos = DataManager::Instance().getSocketInfos();
    EXPECT_EQ(infos["uname"], "10001");
    // The hall connection logs in with the ticket, not with the token that was put in the record.
    EXPECT_EQ(infos["pwd"], "ticket-10001");
    ASSERT_NE(hallLayer(), nullptr);
    EXPECT_EQ(hallLayer()->mode(), WaitMode::Login);
    EXPECT_EQ(hallLayer()->waitInfo().socketId, 0);
    EXPECT_EQ(hallLayer()->arrIpAndPort(), (std::vector<IpAndPort>{{"10.0.0.7", 7001, 8081}}));

    // A first login makes the record now.
    eng::UserDefault::instance().setStringForKey("strLogin", "");
    LoginScene* s = enter();
    // Calling login directly passes by the boxes and buttons, so this request needs no agreement.
    s->login(login::testLogin());
    answerLogin(success("10002", "tok-2"));
    EXPECT_EQ(login::loadRecord(), (login::Record{"10002", "tok-2", now}));
}

TEST_F(Login, TheAgreementBoxesGateTheThreeLoginButtons) {
    LoginScene* s = enter();
    // Reads the buttons afresh at each call, so one lambda serves before and after every tap.
    auto enabled = [&] {
        std::vector<bool> v;
        for (const char* b : {"btn_wx", "btn_xl", "btn_phone"}) v.push_back(button(s, b)->isEnabled());
        return v;
    };
    EXPECT_FALSE(button(s, "btn_testLogin")->isVisible());
    EXPECT_EQ(enabled(), std::vector<bool>(3, false));  // the layout leaves both unticked
    // Each row names the box to tap and the state expected of all three buttons afterwards.
    // Starting from none ticked, service alone gives false and adding privacy gives true. Service
    // off and on again gives false, then true. Privacy off, service off and privacy on again all
    // leave at most one tick, so the last three are false.
    const std::pair<const char*, bool> taps[] = {{"check_agree_service", false}, {"check_agree_private", true},
                                                 {"check_agree_service", false}, {"check_agree_service", true},
                                                 {"check_agree_private", false}, {"check_agree_service", false},
                                                 {"check_agree_private", false}};
    for (const auto& [name, on] : taps) {
        // Emptied before each tap, so the single entry counted below belongs to this tap.
        audio->clearJournal();
        tap(box(s, name));
        EXPECT_EQ(enabled(), std::vector<bool>(3, on)) << name;
        EXPECT_EQ(audio->journal().size(), 1u);  // the click
    }
    // Only the privacy box is ticked at this point.
    tap(button(s, "btn_wx"));
    EXPECT_TRUE(loginUrls().empty());  // disabled buttons do nothing
}

TEST_F(Login, TheLoginButtonsByPlatform) {
    LoginScene* s = enter();
    agree(s);
    tap(button(s, "btn_wx"));
    EXPECT_EQ(loginUrls(), std::vector<std::string>{std::string(kLoginAt) + "?type=3&name=-1&pwd=246810&appid=1"});
    // The wait node object may outlive its display, so being shown means that it exists and has a
    // parent.
    EXPECT_TRUE(UiManager::Instance()._waitNode && UiManager::Instance()._waitNode->getParent());

    // The target is changed before entering, and the new scene starts with unticked boxes, so
    // agree has to run again.
    eng::Platform::setTarget(eng::TargetPlatform::Android);
    s = enter();
    agree(s);
    tap(button(s, "btn_wx"));
    tap(button(s, "btn_xl"));
    UiManager::Instance().showWaitNode(false);  // a real login would have shown it
    EXPECT_EQ(native->methods(), (std::vector<std::string>{"wchatLogin", "xchatLogin"}));
    // The last native call was "xchatLogin", so finding "wchatLogin" at the end proves that this
    // event made a new call.
    Utils::utils::sendCustomEvt(CMD::SYSTEM::UUID_RETURN, eng::Value{{"uuid", "u"}});
    EXPECT_EQ(native->methods().back(), "wchatLogin");
    // The app id for WeChat arrives with the event, while the one for the Xianliao login comes
    // from the settings.
    Utils::utils::sendCustomEvt(CMD::SYSTEM::WCHAT_AUTH_SUCCESS, eng::Value{{"code", "wxc"}, {"appid", "wxa"}});
    Utils::utils::sendCustomEvt(CMD::SYSTEM::XL_LOGIN_SUC, eng::Value{{"code", "xlc"}});
    // The HTTP client is the same throughout: index 0 is still the desktop test login, and the two
    // events add indexes 1 and 2. The taps on Android made no HTTP request by themselves.
    EXPECT_EQ(loginUrls().size(), 3u);
    EXPECT_EQ(loginUrls()[1], std::string(kLoginAt) + "?type=0&name=wxc&pwd=1&appid=wxa");
    EXPECT_EQ(loginUrls()[2], std::string(kLoginAt) + "?type=5&name=xlc&pwd=1&appid=XlApp0123456789A");

    // The phone button opens the phone window, whose number and password log in with type 1.
    UiManager::Instance().showWaitNode(false);
    tap(button(s, "btn_phone"));
    auto* window = onScene<PhoneLayer>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->type(), phone::PhoneType::Login);
    step(0.5);
    eng::Node* panel = window->_panel_content->getChildByName("node_login");
    dynamic_cast<eng::EditBox*>(panel->getChildByName("txt_phone"))->setString("13800000003");
    dynamic_cast<eng::EditBox*>(panel->getChildByName("txt_pwd"))->setString("p&ss+w=rd#3");
    tap(window->_panel_content->getChildByName("btn_ok"));
    EXPECT_EQ(loginUrls().back(), std::string(kLoginAt) + "?type=1&name=13800000003&pwd=p%26ss%2Bw%3Drd%233&appid=1");

    // The phone login is left unanswered, so its window and the wait node are taken away by hand.
    window->removeFromParent();
    UiManager::Instance().showWaitNode(false);

    // The agreement texts, one window each.
    for (auto [name, which] : {std::pair{"btn_clause", 1}, std::pair{"btn_privacy", 2}}) {
        tap(button(s, name));
        UIBase* clause = nullptr;
        // Both texts use the same window class and path; only the number handed over as _info
        // tells them apart.
        for (const auto& c : scene->getChildren())
            if (auto* w = dynamic_cast<UIBase*>(c.get()); w && w->modulePath() == login::CLAUSE_WINDOW) clause = w;
        ASSERT_NE(clause, nullptr) << name;
        EXPECT_EQ(clause->_info, which);
        // Removed before the next round, so that the search cannot find the earlier window again.
        clause->removeFromParent();
    }
}

TEST_F(Login, RefusalsAndFailures) {
    const std::string record = login::recordText({"10001", "tok", now - 10});
    struct Case {
        const char* body;  // nullptr: the request fails
        const char* toast;
        const char* alert;
        bool kept;
    };
    // Only the row with the textual 201 shows an alert and keeps the record. The other three show
    // a toast and empty it, and a transport failure uses the same text as an unreadable body.
    const Case cases[] = {
        {R"({"success":false,"code":"201","msg":"账号已冻结"})", nullptr, "账号已冻结", true},
        {R"({"success":false,"code":"500","msg":"账号或密码错误"})", "账号或密码错误", nullptr, false},
        {"<html>not json</html>", "获取服务器地址失败!", nullptr, false},
        {nullptr, "获取服务器地址失败!", nullptr, false},
    };
    for (const auto& c : cases) {
        storeRaw(record);
        LoginScene* s = enter();
        // The entry alone has not yet sent the cached login, which waits 0.1 s on the desktop, so
        // the latest request is this test login.
        s->login(login::testLogin());
        if (c.body) answerLogin(c.body);
        else {
            http->failTransport(http->last()->id);
            http->poll();
        }
        EXPECT_EQ(toasts(), c.toast ? std::vector<std::string>{c.toast} : std::vector<std::string>{}) << c.toast;
        EXPECT_EQ(alertText(), c.alert ? c.alert : "");
        EXPECT_EQ(stored(), c.kept ? record : "") << (c.body ? c.body : "failed");
        // Every outcome must take the wait node away, or the player would be left behind it, and
        // none may open the hall layer.
        EXPECT_FALSE(UiManager::Instance()._waitNode && UiManager::Instance()._waitNode->getParent());
        EXPECT_EQ(hallLayer(), nullptr);
        step(2);
    }
}

TEST_F(Login, TheWeChatErrorEndsTheLoginWithOneToast) {
    storeRaw(login::recordText({"10001", "tok", now - 10}));
    // Off the desktop the cached login starts during the entry, so the error arrives while a login
    // is already under way.
    eng::Platform::setTarget(eng::TargetPlatform::Android);
    enter();
    Utils::utils::sendCustomEvt(CMD::SYSTEM::WCHAT_ERROR, eng::Value{{"data", "ERROR_USER_CANCEL"}});
    EXPECT_EQ(stored(), "");
    EXPECT_EQ(toasts().size(), 1u);
}

TEST_F(Login, TheGateLoginLeadsToTheAccountOrItsRefusalEndsTheConnection) {
    loggedInToTheHall();
    ASSERT_EQ(sentFrames().size(), 1u);  // the gate login
    serve(CMD::GATE_SERVER::RES_GATE_LOGIN, "ResGateLogin", {{"result", {{"success", true}}}});
    ASSERT_EQ(sentFrames().size(), 2u);
    // A successful gate login triggers the account request at once, with the player id as text.
    EXPECT_EQ(sentFrames()[1].first, CMD::GATE_SERVER::REQ_GET_ACCOUNTINFO);
    EXPECT_EQ(eng::ProtoCodec::instance().decode("ProtoNet.ReqGetAccountInfo", sentFrames()[1].second).value,
              (eng::Value{{"playerId", "10001"}}));
    // The hall wait layer closes, but the connection stays up because the account reply has still
    // to arrive on it.
    EXPECT_EQ(hallLayer(), nullptr);
    EXPECT_FALSE(HallSocket::Instance().isIdle());

    // Ends the first connection and clears its sent frames, so the second login connects anew and
    // the count starts from zero.
    HallSocket::Instance().distory();
    pipe().sent.clear();
    loggedInToTheHall();
    serve(CMD::GATE_SERVER::RES_GATE_LOGIN, "ResGateLogin",
          {{"result", {{"success", false}, {"code", 401}, {"msg", "票据无效"}}}});
    EXPECT_TRUE(HallSocket::Instance().isIdle());
    EXPECT_EQ(toasts(), std::vector<std::string>{"票据无效"});
    // The one frame is the gate login itself.
    EXPECT_EQ(sentFrames().size(), 1u);  // no account request
}

TEST_F(Login, TheAccountFillsThePlayerLogsInToVoiceOnceAndEntersTheLobby) {
    eng::UserDefault::instance().setStringForKey("musicValue", "0.5");
    loggedInToTheHall();
    serve(CMD::GATE_SERVER::RES_GATE_LOGIN, "ResGateLogin", {{"result", {{"success", true}}}});
    // Set away from the stored 0.5, so that the later check proves the account reply applied the
    // stored volume.
    eng::AudioEngine::instance().setMusicVolume(1);
    serve(CMD::GATE_SERVER::RES_GET_ACCOUNTINFO, "ResGetAccountInfo", account({{"gameId", 0}}));
    auto me = DataManager::Instance().getMySelf();
    EXPECT_EQ(me->getName(), "n10001");
    EXPECT_EQ(me->getUid(), "10001");
    EXPECT_EQ(me->getNick(), "玩家");
    EXPECT_EQ(me->getHead(), "3");
    EXPECT_EQ(me->getHeadUrl(), "http://img.test/h.png");
    EXPECT_EQ(me->getPhone(), "13800000001");
    EXPECT_EQ(me->getLevel(), 4);
    EXPECT_EQ(me->getIP(), "10.1.1.1");
    EXPECT_EQ(me->getSex(), 2);
    EXPECT_EQ(me->getGold(), 52000);
    EXPECT_EQ(me->getRoomCard(), 18);
    EXPECT_EQ(me->getScore(), 240);
    EXPECT_EQ(me->getPrizeCard(), 2);
    EXPECT_FLOAT_EQ(eng::AudioEngine::instance().musicVolume(), 0.5f);
    EXPECT_EQ(voice->created, 1);
    // A lastGameInfo with gameId 0 means there is no game to resume.
    EXPECT_EQ(openedPaths(), std::vector<std::string>{std::string(login::LOBBY)});

    // The voice chat has logged in meanwhile: the next account reply leaves it.
    voice->latest->emitLogin(0, "10001");
    LoginScene* s = enter();
    // The handler is called directly with an encoded message, so this needs no hall connection.
    s->onUserInfoReturn(encode("ResGetAccountInfo", account({{"gameId", 0}})));
    EXPECT_EQ(voice->created, 1);

    // A refused account reply: its message, and the scene stays.
    opened().clear();
    // Here msg stands beside result, while the gate login's refusal carries it inside.
    s->onUserInfoReturn(encode("ResGetAccountInfo", {{"result", {{"success", false}}}, {"msg", "账号异常"}}));
    EXPECT_EQ(toasts().back(), "账号异常");
    EXPECT_TRUE(opened().empty());
}

TEST_F(Login, AnUnfinishedGameResumesThroughItsWaitLayerOrItsDownloadFirst) {
    LoginScene* s = enter();
    // Installed: the game's wait layer in mode 4 on the game's server and room.
    installPacks({"match", "club", "yymj"});
    s->checkIsGameExit(unfinished());
    ASSERT_EQ(openedPaths(), std::vector<std::string>{kWaitLayer});
    const WaitLayerInfo info = WaitLayerInfo::read(opened()[0].info);
    EXPECT_EQ(info.type, WaitMode::Login);
    EXPECT_EQ(info.socketId, gameConfig::gameId::YYMJ);
    // The socket type and the room come from detail (type 1, roomId 300123), whereas the addresses
    // are the whole logic object wrapped in a one-element array.
    EXPECT_EQ(info.socketType, 1);
    EXPECT_EQ(info.roomId, 300123);
    EXPECT_EQ(info.arrSafeIps, eng::Value::array({unfinished()["logic"]}));

    // No game, or a server that takes nobody: the lobby.
    for (const eng::Value& none : {eng::Value{{"gameId", 0}}, unfinished(false)}) {
        opened().clear();
        s->checkIsGameExit(none);
        EXPECT_EQ(openedPaths(), std::vector<std::string>{std::string(login::LOBBY)}) << none.dump();
    }

    // Missing: the download first; its end with another id does nothing, with this id resumes.
    installPacks({"match", "club"});
    opened().clear();
    s->checkIsGameExit(unfinished());
    auto* down = onScene<hallfix::DownGame>();
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(down->gameId(), gameConfig::gameId::YYMJ);
    // The pack has to be there before the finish is reported, since the resume looks for it again.
    installPacks({"match", "club", "yymj"});
    // A finished download of another game must not start this one.
    Utils::utils::sendCustomEvt(CMD::USER_DEFINE::DOWNLOAD_GAME_FINISH, eng::Value(gameConfig::gameId::PDK));
    EXPECT_TRUE(opened().empty());
    // The end of this game's own download takes the same way as an installed game, to its wait
    // layer.
    down->finish();
    EXPECT_EQ(openedPaths(), std::vector<std::string>{kWaitLayer});
}

TEST_F(Login, EnteringFromAGameEndsItsConnectionsAndReleasesItsResources) {
    // The first entry after start-up: no game, nothing is destroyed.
    HallSocket::Instance().init("10.0.0.7", 7001, 0, 0);
    enter();
    // The entry without a game id leaves even a live hall connection alone.
    EXPECT_FALSE(HallSocket::Instance().isIdle());
    EXPECT_EQ(DataManager::Instance().getGameId(), gameConfig::gameId::NULL_);

    // From a game: the hall connection, the game's socket and the game's resources go.
    auto game = std::make_shared<PbSocket>();
    game->init("10.0.0.8", 9001, gameConfig::gameId::YYMJ, 1);
    GameManager::Instance().setSocket(gameConfig::gameId::YYMJ, game);
    // The release list is set on the entry the scene itself will look up by game id and type, so
    // the change is seen there.
    auto entry = gameConfig::gameConfig().entry(gameConfig::gameId::YYMJ, 1);
    ASSERT_TRUE(entry);
    entry->release = eng::Value::array({{{"type", "image"}, {"url", "common/big/img_input_bg.png"}}});
    // The image must really be cached first, or its absence later would prove nothing.
    ASSERT_TRUE(eng::TextureCache::instance().addImage("common/big/img_input_bg.png"));
    // Id and type together tell the scene which game it was entered from; both are cleared again
    // by the entry.
    DataManager::Instance().setGameId(gameConfig::gameId::YYMJ);
    DataManager::Instance().setGameType(1);
    enter();
    EXPECT_TRUE(HallSocket::Instance().isIdle());
    // The test keeps its own reference, so the socket can still be asked after the manager has
    // dropped it.
    EXPECT_TRUE(game->isIdle());
    EXPECT_EQ(GameManager::Instance().getSocket(gameConfig::gameId::YYMJ), nullptr);
    EXPECT_FALSE(eng::TextureCache::instance().getTextureForKey("common/big/img_input_bg.png"));
    EXPECT_EQ(DataManager::Instance().getGameId(), gameConfig::gameId::NULL_);
    EXPECT_EQ(DataManager::Instance().getGameType(), gameConfig::gameType::NULL_);
}
