/*
 * Covers the seams between the engine and the system around it: choosing a target by name, calling
 * native code, creating a voice SDK and opening addresses. With the fakes a test plays the outside
 * world itself, delivering an answer or emitting an event and then looking at what reached the
 * handler. The target, the default bridge, the SDK factory and the log sink are shared by the
 * whole process, so a test that changes one puts it back before it ends.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/DesktopNativeBridge.h"
#include "engine/platform/DesktopVoiceSdk.h"
#include "engine/platform/Platform.h"
#include "engine/platform/SystemShell.h"
#include "tests/doubles/FakeNativeBridge.h"
#include "tests/doubles/FakeVoiceSdk.h"

using eng::Platform;
using eng::TargetPlatform;
using eng::Value;

TEST(Platform, SettingNamesSelectTheTarget) {
    struct Case {
        const char* name;
        // Empty for a name that selects nothing, so an unknown setting is told apart from a valid
        // Desktop.
        std::optional<TargetPlatform> target;
    } cases[] = {
        {"windows", TargetPlatform::Desktop},
        {"Desktop", TargetPlatform::Desktop},
        {"android", TargetPlatform::Android},
        {"ios", TargetPlatform::IPhone},
        {"ipad", TargetPlatform::IPad},
        {"mac", TargetPlatform::Mac},
        {"beos", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(Platform::parse(c.name), c.target) << c.name;

    // Holds only while no earlier test in the process has left another target set.
    EXPECT_TRUE(Platform::isDesktop());  // the Linux build's default
    Platform::setTarget(TargetPlatform::IPad);
    EXPECT_TRUE(Platform::isApple());
    EXPECT_FALSE(Platform::isAndroid());
    Platform::setTarget(TargetPlatform::Desktop);
}

TEST(NativeBridge, AnswersReachTheHandlerOnlyWithACommand) {
    eng::FakeNativeBridge bridge;
    std::vector<Value> answers;
    EXPECT_FALSE(bridge.deliverJsonAnswer(R"({"cmd":"WECHAT_PAY"})"));  // no handler yet: dropped
    bridge.setAnswerHandler([&](const Value& record) { answers.push_back(record); });

    EXPECT_TRUE(bridge.deliverJsonAnswer(R"({"cmd":"WECHAT_PAY","errCode":-2})"));
    EXPECT_TRUE(bridge.deliverRecordAnswer({{"cmd", "HALLSCENE_GETUI_CLIENTID_CMD"}, {"client_id", "c1"}}));
    EXPECT_FALSE(bridge.deliverJsonAnswer("{not json"));
    // Well-formed JSON is not enough: without a "cmd" the record is turned away, and so is the
    // array below, which is no record at all.
    EXPECT_FALSE(bridge.deliverJsonAnswer(R"({"errCode":0})"));
    EXPECT_FALSE(bridge.deliverRecordAnswer(Value::array()));
    // A size of 2 also shows that the answer sent before the handler existed was not queued and
    // replayed.
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0], (Value{{"cmd", "WECHAT_PAY"}, {"errCode", -2}}));
    EXPECT_EQ(answers[1]["client_id"], "c1");

    bridge.call(
        eng::AndroidCall{"cn/com/vrmq/utils/UtilsCall", "systemCopy", {std::string("x")}, "(Ljava/lang/String;)V"});
    bridge.call(eng::AppleCall{"UtilsCall", "systemCopy", {{"str", "x"}}});
    EXPECT_EQ(bridge.methods(), (std::vector<std::string>{"systemCopy", "systemCopy"}));
    // Calls are kept in order as a variant; std::get throws if an entry holds the other platform's
    // kind, so this checks the type too.
    EXPECT_EQ(std::get<eng::AndroidCall>(bridge.calls()[0]).signature, "(Ljava/lang/String;)V");
    EXPECT_EQ(std::get<eng::AppleCall>(bridge.calls()[1]).args["str"], "x");
}

TEST(NativeBridge, TheDesktopBridgeIsTheDefaultAndNeverAnswers) {
    int answers = 0;
    auto& bridge = eng::NativeBridge::instance();
    EXPECT_NE(dynamic_cast<eng::DesktopNativeBridge*>(&bridge), nullptr);
    bridge.setAnswerHandler([&](const Value&) { ++answers; });
    bridge.call(eng::AppleCall{"UtilsCall", "wchatLogin", {{"gameName", "pqzt"}}});
    EXPECT_EQ(answers, 0);
    // The handler refers to a local counter while the bridge outlives this test, so it has to be
    // cleared here.
    bridge.setAnswerHandler({});
}

TEST(VoiceSdk, TheFakeRecordsCallsAndFiresHandlersWhileTheDesktopNeverLogsIn) {
    // Must run before the fake is installed, because create() then hands out the fake.
    EXPECT_NE(dynamic_cast<eng::DesktopVoiceSdk*>(eng::VoiceSdk::create().get()), nullptr);

    auto journal = eng::FakeVoiceSdk::install();
    auto sdk = eng::VoiceSdk::create();
    // Starts at -1 so that the result 0 can only have come from the event.
    int loggedIn = -1;
    std::string announced;
    eng::VoiceSdkHandlers handlers;
    handlers.OnLogin = [&](int result, const std::string&) { loggedIn = result; };
    handlers.OnSpeechStatus = [&](int, const std::string& id, const std::string& url, int seconds) {
        announced = id + "," + url + "," + std::to_string(seconds);
    };
    sdk->registerHandlers(handlers);
    sdk->init("KEY", "SECRET");
    sdk->login("10001", "123456", "");
    // Makes sure the journal points at this very object before events are fired through it.
    ASSERT_EQ(journal->latest, sdk.get());
    journal->latest->emitLogin(0, "10001");
    journal->latest->emitSpeechStatus(0, "r1", "http://v/r1.amr", 3);
    EXPECT_EQ(loggedIn, 0);
    EXPECT_EQ(announced, "r1,http://v/r1.amr,3");
    // Emitted events are not journalled, only calls made on the SDK; the empty third argument of
    // login shows as the trailing comma.
    EXPECT_EQ(journal->calls,
              (std::vector<std::string>{"registerHandlers()", "init(KEY,SECRET)", "login(10001,123456,)"}));
    eng::VoiceSdk::setFactory({});
}

TEST(SystemShell, OnlyWebAddressesAreOpenedAndLoggedWithoutQuery) {
    std::vector<std::string> lines;
    // The sink writes into a local vector, so it is removed below before that vector goes away.
    // Each line is copied because a string_view does not own its text.
    eng::log::setSink([&](eng::log::Level, std::string_view line) { lines.emplace_back(line); });
    eng::SystemShell shell;
    EXPECT_TRUE(shell.openUrl("https://pay.example/page?uid=1&token=zz"));
    EXPECT_FALSE(shell.openUrl("file:///etc/passwd"));
    EXPECT_FALSE(shell.openUrl("javascript:alert(1)"));
    eng::log::setSink({});
    // The shell keeps the whole address, query included, while refused addresses leave no entry;
    // the query is left out of the log lines only.
    EXPECT_EQ(shell.openedUrls(), std::vector<std::string>{"https://pay.example/page?uid=1&token=zz"});
    for (const auto& l : lines) EXPECT_EQ(l.find("token"), std::string::npos) << l;

    shell.setClipboardText("房间号:123456");
    EXPECT_EQ(shell.clipboardText(), "房间号:123456");
}
