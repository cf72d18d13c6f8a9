/*
 * Checks what UtilsCall hands to the native side and what it makes of the answers. A call first
 * passes its version gate, if it has one, and then the platform decides its form: positional
 * arguments with a signature on Android, a named record on Apple systems, nothing on the desktop.
 * A fake bridge records these calls. Answers travel back through the same bridge and come out as
 * custom events, which an EventLog collects. Target platform, install version, toast function and
 * bridge are global, so the fixture sets or resets them around each test.
 */
#include "client/app/models/UtilsCall.h"

#include <gtest/gtest.h>

#include "engine/platform/Platform.h"
#include "tests/doubles/FakeNativeBridge.h"
#include "tests/unit/base/ScriptedConnection.h"

namespace {

using eng::AndroidCall;
using eng::AppleCall;
using eng::NativeArg;

class UtilsCallTest : public ::testing::Test {
protected:
    // Members are built in the order they are declared, so the reset in this constructor runs
    // before UtilsCall::Instance() is fetched below. In SetUp it would come too late for that.
    struct Setup {
        Setup() { eng::Director::resetForTests(); }
    } setup;
    std::shared_ptr<eng::FakeNativeBridge> bridge = std::make_shared<eng::FakeNativeBridge>();
    UtilsCall& uc = UtilsCall::Instance();
    std::vector<std::string> toasts;

    void SetUp() override {
        eng::NativeBridge::setShared(bridge);
        // High enough for every gated call in these tests; the gate test sets its own versions.
        UtilsCall::setInstallVersion(3060);
        // The function holds this fixture's address, which is why TearDown takes it out again.
        UtilsCall::setToast([this](const std::string& t) { toasts.push_back(t); });
    }
    void TearDown() override {
        // Puts the global target back, so a test that ends on Android or an Apple system doesn't
        // pass it on to the next.
        eng::Platform::setTarget(eng::TargetPlatform::Desktop);
        eng::NativeBridge::setShared(nullptr);
        UtilsCall::setToast(nullptr);
    }
    // A missing record or one of the other platform's kind throws here and fails the test, instead
    // of comparing unrelated data.
    const AndroidCall& android(std::size_t i = 0) { return std::get<AndroidCall>(bridge->calls().at(i)); }
    const AppleCall& apple(std::size_t i = 0) { return std::get<AppleCall>(bridge->calls().at(i)); }
};

constexpr const char* S = "Ljava/lang/String;";

// Every call with its exact Android method, arguments and signature, and its Apple record.
TEST_F(UtilsCallTest, EachCallInBothShapes) {
    // One call with both of its expected forms. Android arguments are matched by position, so
    // their order and the signature belong together, while the Apple record is matched by key.
    struct Case {
        const char* name;
        std::function<void()> call;
        std::string method;
        std::vector<NativeArg> args;
        std::string signature;
        std::string appleMethod;
        // Calls without arguments expect an empty object here, not a null value.
        eng::Value appleArgs;
    };
    // The names count the parameters: s2 takes two strings, s3i three strings and an int. The Java
    // method is looked up by this exact text, so a wrong count or type would not find it.
    const std::string s2 = std::string("(") + S + S + ")V";
    const std::string s3i = std::string("(") + S + S + S + "I)V";
    const std::string s5 = std::string("(") + S + S + S + S + S + ")V";
    const std::string s6 = std::string("(") + S + S + S + S + S + S + ")V";
    // The two forms can differ in content. openApp passes the package and activity on Android but
    // only the first of them on Apple systems. The C++ name checkLoacationOpen is sent as
    // checkLocationOpen, so the native name can't be derived from the C++ one.
    const std::vector<Case> cases = {
        {"initUtilsCall", [&] { uc.initUtilsCall(); }, "initUtilsCall", {1}, "(I)V", "initUtilsCall", {{"callback", 1}}},
        {"wchatLogin",
         [&] { uc.wchatLogin(); },
         "wchatLogin",
         {std::string("pqzt"), std::string("snsapi_userinfo")},
         s2,
         "wchatLogin",
         {{"gameName", "pqzt"}, {"scope", "snsapi_userinfo"}}},
        {"wchatPay",
         [&] { uc.wchatPay("app", "nonce", "sig", "ts", "prepay", "mch"); },
         "wchatPay",
         {std::string("app"), std::string("nonce"), std::string("sig"), std::string("ts"), std::string("prepay"),
          std::string("mch")},
         s6,
         "wchatPay",
         {{"appId", "app"},
          {"nonce_str", "nonce"},
          {"sign", "sig"},
          {"timeStamp", "ts"},
          {"prepay", "prepay"},
          {"mch_id", "mch"}}},
        {"shearLink",
         [&] { uc.shearLink("http://a", "t", "d", 1); },
         "shearLink",
         {std::string("http://a"), std::string("t"), std::string("d"), 1},
         s3i,
         "shearLink",
         {{"path", "http://a"}, {"title", "t"}, {"description", "d"}, {"scene", 1}}},
        {"shareScene",
         [&] { uc.shareScene("share.png", "t", "d", 2); },
         "shareScene",
         {std::string("share.png"), std::string("t"), std::string("d"), 2},
         s3i,
         "shareScene",
         {{"path", "share.png"}, {"title", "t"}, {"description", "d"}, {"scene", 2}}},
        {"openApp",
         [&] { uc.openApp("pkg", "act"); },
         "openApp",
         {std::string("pkg"), std::string("act")},
         s2,
         "openApp",
         {{"openUrl", "pkg"}}},
        {"systemCopy",
         [&] { uc.systemCopy("txt"); },
         "systemCopy",
         {std::string("txt")},
         std::string("(") + S + ")V",
         "systemCopy",
         {{"str", "txt"}}},
        {"getSystemCopy",
         [&] { uc.getSystemCopy(true); },
         "getSystemCopy",
         {true},
         "(Z)V",
         "getSystemCopy",
         {{"isClear", true}}},
        {"location", [&] { uc.location(); }, "location", {}, "()V", "location", eng::Value::object()},
        {"checkLoacationOpen",
         [&] { uc.checkLoacationOpen(); },
         "checkLocationOpen",
         {},
         "()V",
         "checkLocationOpen",
         eng::Value::object()},
        {"getUUID", [&] { uc.getUUID(); }, "getUUID", {}, "()V", "getUUID", eng::Value::object()},
        {"xchatLogin", [&] { uc.xchatLogin(); }, "xchatLogin", {}, "()V", "xchatLogin", eng::Value::object()},
        {"xchatShearLink",
         [&] { uc.xchatShearLink("p", "t", "d", "1", "1"); },
         "xchatShearLink",
         {std::string("p"), std::string("t"), std::string("d"), std::string("1"), std::string("1")},
         s5,
         "xchatShearLink",
         {{"path", "p"}, {"title", "t"}, {"description", "d"}, {"roomId", "1"}, {"roomToken", "1"}}},
        {"xchatShareScene",
         [&] { uc.xchatShareScene("p"); },
         "xchatShareScene",
         {std::string("p")},
         std::string("(") + S + ")V",
         "xchatShareScene",
         {{"path", "p"}}},
        {"getNetStatus", [&] { uc.getNetStatus(); }, "getNetStatus", {}, "()V", "getNetStatus", eng::Value::object()},
        {"getBatteryValue",
         [&] { uc.getBatteryValue(); },
         "getBatteryValue",
         {},
         "()V",
         "getBatteryValue",
         eng::Value::object()},
        {"getContacts", [&] { uc.getContacts(); }, "getContacts", {}, "()V", "getContacts", eng::Value::object()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Platform::setTarget(eng::TargetPlatform::Android);
        // Emptied before each call, so that the record at index 0 belongs to the call under test.
        bridge->clear();
        c.call();
        ASSERT_EQ(bridge->calls().size(), 1u);
        EXPECT_EQ(android().classPath, "cn/com/vrmq/utils/UtilsCall");
        EXPECT_EQ(android().method, c.method);
        EXPECT_EQ(android().args, c.args);
        EXPECT_EQ(android().signature, c.signature);

        // The loop variable hides the accessor of the same name, hence this->apple() in the body.
        for (auto apple : {eng::TargetPlatform::IPhone, eng::TargetPlatform::IPad, eng::TargetPlatform::Mac}) {
            eng::Platform::setTarget(apple);
            bridge->clear();
            c.call();
            ASSERT_EQ(bridge->calls().size(), 1u);
            EXPECT_EQ(this->apple().className, "UtilsCall");
            EXPECT_EQ(this->apple().method, c.appleMethod);
            EXPECT_EQ(this->apple().args, c.appleArgs);
        }
        eng::Platform::setTarget(eng::TargetPlatform::Desktop);
        bridge->clear();
        c.call();
        // The desktop has no native side, so the call must return without leaving a record.
        EXPECT_TRUE(bridge->calls().empty());
    }
    // The toast belongs to blocked calls. At version 3060 none of these is blocked, on any of the
    // targets.
    EXPECT_TRUE(toasts.empty());
}

TEST_F(UtilsCallTest, PlatformSpecificCalls) {
    eng::Platform::setTarget(eng::TargetPlatform::Android);
    uc.pay_iap("gold_6", "o1");  // Android has no Apple purchase
    uc.getGetuiClientId("HALLSCENE_GETUI_CLIENTID_CMD");
    // Both calls are limited to Apple systems and leave no trace here, not even a record with
    // empty arguments.
    EXPECT_TRUE(bridge->calls().empty());
    uc.openWchat();
    ASSERT_EQ(bridge->calls().size(), 1u);
    EXPECT_EQ(android().args,
              (std::vector<NativeArg>{std::string("com.tencent.mm"), std::string("com.tencent.mm.ui.LauncherUI")}));

    eng::Platform::setTarget(eng::TargetPlatform::IPhone);
    bridge->clear();
    uc.pay_iap("gold_6", "o1");
    uc.getGetuiClientId("HALLSCENE_GETUI_CLIENTID_CMD");
    uc.openWchat();
    // The records stand in the order of the calls, which the indexes below rely on.
    ASSERT_EQ(bridge->calls().size(), 3u);
    EXPECT_EQ(apple(0).args, (eng::Value{{"identifier", "gold_6"}, {"orderId", "o1"}}));
    EXPECT_EQ(apple(1).args, (eng::Value{{"observerCmd", "HALLSCENE_GETUI_CLIENTID_CMD"}}));
    // The same request takes another form here: Android names a package and its activity, Apple
    // systems open an address scheme.
    EXPECT_EQ(apple(2).args, (eng::Value{{"openUrl", "weixin://"}}));
}

// Gates come before the platform test: an old shell gets nothing, on any platform, and the
// Xianliao calls say why.
TEST_F(UtilsCallTest, VersionGatesBeforeThePlatform) {
    struct Gate {
        // An empty value stands for a version that isn't known, and it is treated like one that is
        // too old.
        std::optional<int> version;
        int calls;  // of openApp, getGetuiClientId, checkLoacationOpen, xchatLogin, xchatShearLink, xchatShareScene
        int toasts;
    };
    for (auto platform : {eng::TargetPlatform::IPhone, eng::TargetPlatform::Desktop}) {
        // Of the six calls, none passes at 3030, one at 3040, two at 3050 and all at 3060. Three
        // toasts appear until the last step, one for each Xianliao call; the other blocked calls
        // stay silent.
        for (const Gate& g :
             {Gate{3030, 0, 3}, Gate{3040, 1, 3}, Gate{3050, 2, 3}, Gate{3060, 6, 0}, Gate{std::nullopt, 0, 3}}) {
            SCOPED_TRACE(std::to_string(g.version.value_or(-1)) + " " + eng::Platform::name(platform));
            eng::Platform::setTarget(platform);
            UtilsCall::setInstallVersion(g.version);
            bridge->clear();
            toasts.clear();
            uc.openApp("a", "b");
            uc.getGetuiClientId("x");
            uc.checkLoacationOpen();
            uc.xchatLogin();
            uc.xchatShearLink("p", "t", "d", "1", "1");
            uc.xchatShareScene("p");
            // On the desktop nothing is sent even when the gate is open, so the expected count
            // there is zero for every version.
            EXPECT_EQ(static_cast<int>(bridge->calls().size()), platform == eng::TargetPlatform::Desktop ? 0 : g.calls);
            // The toast count has no platform condition. That proves the order: if the platform
            // were tested first, the desktop would show none.
            EXPECT_EQ(static_cast<int>(toasts.size()), g.toasts);
            for (auto& t : toasts) EXPECT_EQ(t, "请使用最新安装包再尝试此功能。");
        }
    }
}

TEST_F(UtilsCallTest, AnswersBecomeCustomEventsAndBadOnesAreDropped) {
    EventLog log;
    uc.initUtilsCall();
    // Answers arrive in two shapes, JSON text here and a ready record on the next line, and both
    // must end in the same kind of event.
    EXPECT_TRUE(bridge->deliverJsonAnswer(R"({"cmd": "WECHAT_PAY", "errCode": -2})"));
    EXPECT_TRUE(bridge->deliverRecordAnswer({{"cmd", "HALLSCENE_GETUI_CLIENTID_CMD"}, {"client_id", "c1"}}));
    // In turn: no JSON, no cmd, a cmd that is a number, an empty cmd, and an array instead of an
    // object. An event needs a text to be named by, so these return false.
    for (const char* bad : {"not json", "{\"errCode\": 0}", "{\"cmd\": 5}", "{\"cmd\": \"\"}", "[1,2]"})
        EXPECT_FALSE(bridge->deliverJsonAnswer(bad)) << bad;
    // Called directly, past the bridge, so there is no result to look at; the count of two events
    // below shows that both were dropped.
    UtilsCall::onAnswer({{"nocmd", 1}});
    UtilsCall::onAnswer(eng::Value("text"));
    ASSERT_EQ(log.events.size(), 2u);
    EXPECT_EQ(log.events[0].cmd, "WECHAT_PAY");
    // The event carries the whole answer, cmd included, not just the fields beside it.
    EXPECT_EQ(log.events[0].value, (eng::Value{{"cmd", "WECHAT_PAY"}, {"errCode", -2}}));
    EXPECT_EQ(log.events[1].cmd, "HALLSCENE_GETUI_CLIENTID_CMD");
    EXPECT_EQ(log.events[1].value["client_id"], "c1");
}

}  // namespace
