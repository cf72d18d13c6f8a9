// The phone-number window: its checks in order, its requests and their replies, the four types'
// panels and buttons, and the reset round trip from the login window.
#include "client/app/manager/DataManager.h"
#include "client/app/models/gameConfig.h"
#include "client/common/layer/PhoneLayer.h"
#include "client/common/node/PhoneTipsNode.h"
#include "engine/ui/Button.h"
#include "engine/ui/EditBox.h"
#include "tests/unit/common/layer/SharedUiFixture.h"

using phone::PhoneType;

// Calls checkStr without any window. Several rows break more than one rule, so the text that comes
// back shows which check ran first.
TEST(PhoneChecks, TheFirstFailingCheckGivesItsText) {
    struct Case {
        PhoneType type;
        phone::Input input;
        const char* text;  // nullptr: every check passes
    };
    // The first number has the right length of 11 characters but ends in a letter, so length alone
    // does not pass. In the fourth row the empty password also differs from its repetition "x",
    // and the empty password is what gets reported.
    const Case cases[] = {
        {PhoneType::Login, {"1380000000a", "pw", "", ""}, "请输入正确的手机号"},
        {PhoneType::Bind, {"", "", "", ""}, "请输入正确的手机号"},
        {PhoneType::Login, {"13800000001", "", "", ""}, "请输入密码"},
        {PhoneType::Reset, {"13800000001", "", "x", ""}, "请输入密码"},
        // The repetition is looked at before the code: an empty code is not reported yet.
        {PhoneType::Bind, {"13800000001", "abc", "abd", ""}, "两次输入的密码不一致"},
        {PhoneType::Change, {"13800000001", "abc", "abc", ""}, "请输入验证码"},
        {PhoneType::Reset, {"13800000001", "abc", "abc", "1234"}, nullptr},
        // The login has neither a repetition nor a code.
        {PhoneType::Login, {"13800000001", "abc", "", ""}, nullptr},
    };
    for (const auto& c : cases) {
        auto text = phone::checkStr(c.type, c.input);
        // value_or gives a readable word when a text was expected and none came. The *text in the
        // other branch is evaluated only when the expectation fails, that is, when there is a
        // text.
        if (c.text) EXPECT_EQ(text.value_or("(passes)"), c.text) << c.input.phone << "/" << c.input.pwd1;
        else EXPECT_FALSE(text) << *text;
    }
}

TEST(PhoneRequests, EveryValueIsEncodedAndOnlyTheBindingCarriesTheLogin) {
    // The two hosts differ, so each URL tells which server it is meant for: the binding goes to
    // the hall server with its port, the reset and the code request to the web host.
    gameConfig::reloadGameConfig(eng::Value::object()).formatStrIp("web.test");
    gameConfig::gameConfig().pointAtHallServer("hall.test", 8080);
    // The password holds characters that would split or end a query value. Encoded, & becomes %26,
    // + becomes %2B, = becomes %3D, # becomes %23 and the space %20, so "a&b+c=d#e f" arrives as
    // one value.
    const phone::Input in{"13800000001", "a&b+c=d#e f", "a&b+c=d#e f", "12&34"};
    EXPECT_EQ(phone::submitUrl(PhoneType::Bind, in, "10001", "t+k/1"),
              "http://hall.test:8080/mirelan/i/appinterface/bindPone?phoneNumber=13800000001"
              "&password=a%26b%2Bc%3Dd%23e%20f&checkingCode=12%2634&userId=10001&ticket=t%2Bk%2F1");
    EXPECT_EQ(phone::submitUrl(PhoneType::Reset, in, "10001", "ticket"),
              "http://web.test/mirelan/i/appinterface/resetPassword?phoneNumber=13800000001"
              "&password=a%26b%2Bc%3Dd%23e%20f&checkingCode=12%2634");
    // The login has no URL of its own: its number and password are handed to okFunc instead.
    EXPECT_FALSE(phone::submitUrl(PhoneType::Login, in, "10001", "ticket"));
    // codeUrl encodes whatever it is given and does not check the number; "138 0" would not pass
    // as a phone number.
    EXPECT_EQ(phone::codeUrl("138 0"),
              "http://web.test/mirelan/i/appinterface/getPhoneCheckingCode?phoneNumber=138%200");
}

TEST(PhoneRequests, RepliesReadAsTheirOutcome) {
    using Kind = phone::Reply::Kind;
    // The code counts as 200 both as a number and as a string. A refusal without msg falls back to
    // the same text as a body that is not JSON, so only the kind, Refused or Failed, tells those
    // two apart.
    const std::pair<const char*, phone::Reply> cases[] = {
        {"", {Kind::Empty, "http返回登录参数错误！"}},
        {R"({"code":200})", {Kind::Ok, ""}},
        {R"({"code":"200","msg":"x"})", {Kind::Ok, ""}},
        {R"({"code":502,"msg":"验证码错误"})", {Kind::Refused, "验证码错误"}},
        {R"({"code":502})", {Kind::Refused, "获取服务器地址失败!"}},
        {"<html>busy</html>", {Kind::Failed, "获取服务器地址失败!"}},
    };
    for (const auto& [body, want] : cases) {
        auto got = phone::readReply(body);
        // Compared as int so that a mismatch prints as plain numbers.
        EXPECT_EQ(int(got.kind), int(want.kind)) << body;
        EXPECT_EQ(got.msg, want.msg) << body;
    }
}

namespace {

// Drives the real window through its widgets, which the helpers look up by name. Requests end in
// the HTTP fake, and what the window reports back to its opener collects in calls.
class Phone : public sharedui::Fixture {
protected:
    void SetUp() override {
        sharedui::Fixture::SetUp();
        // The configuration is shared by the whole process, so the hosts are set again for each
        // test of this fixture.
        gameConfig::reloadGameConfig(eng::Value::object()).formatStrIp("web.test");
        gameConfig::gameConfig().pointAtHallServer("hall.test", 8080);
        // These two values come back in the binding URL: uname as userId and pwd as ticket.
        DataManager::Instance().getSocketInfos() = {{"uname", "10001"}, {"pwd", "ticket-secret"}};
    }

    // Opens the window; its okFunc and closeFunc write into calls.
    PhoneLayer* open(const eng::Value& info) {
        auto node = phone::open(
            info,
            [this](const std::string& number, const std::string& pwd) { calls.push_back("ok " + number + " " + pwd); },
            [this] { calls.push_back("close"); });
        // Taps reach the panel only at its full size, so the window is handed out after the
        // pop-in.
        settle();
        // The pointer is a plain one and does not keep the window alive. After a tap that closes
        // the window, it has to be looked up again through windows().
        return dynamic_cast<PhoneLayer*>(node.get());
    }
    // Past the pop-in (taps reach a panel at its full size) and past a closing window's last frame.
    static void settle() { step(AlertBaseLayer::POP_IN_TIME + 0.1); }
    // A window that is closing can still be a child of the scene, so those with _isExit set are
    // left out and the count covers the ones that stay.
    std::vector<PhoneLayer*> windows() const {
        std::vector<PhoneLayer*> v;
        for (const auto& c : scene->getChildren())
            if (auto* w = dynamic_cast<PhoneLayer*>(c.get()); w && !w->_isExit) v.push_back(w);
        return v;
    }
    // All four panels are children of the same content node, and the name derived from the type
    // picks the one in use. Input fields are looked up inside that panel, buttons beside it in the
    // content node.
    static eng::Node* panelOf(PhoneLayer* w) { return w->_panel_content->getChildByName(phone::panelName(w->type())); }
    // Gives null when the panel has no such child or it is not an EditBox. fill() uses the result
    // unchecked, so its names have to fit the window's type.
    static eng::EditBox* field(PhoneLayer* w, const char* name) {
        return dynamic_cast<eng::EditBox*>(panelOf(w)->getChildByName(name));
    }
    static eng::Button* button(PhoneLayer* w, const char* name) {
        return dynamic_cast<eng::Button*>(w->_panel_content->getChildByName(name));
    }
    // Types into the fields that the window's type has. The login panel has the single txt_pwd, so
    // pwd2 and code are ignored there and the function returns before it looks for them.
    static void fill(PhoneLayer* w, const phone::Input& in) {
        field(w, "txt_phone")->setString(in.phone);
        if (w->type() == PhoneType::Login) {
            field(w, "txt_pwd")->setString(in.pwd1);
            return;
        }
        field(w, "txt_pwd_1")->setString(in.pwd1);
        field(w, "txt_pwd_2")->setString(in.pwd2);
        field(w, "txt_code")->setString(in.code);
    }
    // Counts only PhoneTipsNode children, while the inherited toasts() looks for MsgTipsNode. A
    // toast of the phone window is expected in both lists, a plain one only in toasts().
    std::vector<std::string> phoneToasts() const {
        std::vector<std::string> out;
        for (const auto& c : scene->getChildren())
            if (dynamic_cast<PhoneTipsNode*>(c.get()))
                out.push_back(dynamic_cast<eng::Text*>(c->findDescendantByName("txt_msg"))->getString());
        return out;
    }
    // Answers the newest request, then polls so that the reply has been handled when the caller
    // checks the outcome. The function returns void because ASSERT_NE needs that.
    void answer(long status, const std::string& body) {
        ASSERT_NE(http->last(), nullptr);
        http->reply(http->last()->id, status, body);
        http->poll();
    }

    std::vector<std::string> calls;
    // Passes every check of the types that ask for a repetition and a code. The & and + in the
    // password make its encoding visible in the URL.
    const phone::Input good{"13800000001", "a&b+c", "a&b+c", "8264"};
};

}  // namespace

TEST_F(Phone, EachTypeShowsItsPanelAndButtons) {
    for (int type = 1; type <= 4; ++type) {
        PhoneLayer* w = open({{"type", type}});
        ASSERT_NE(w, nullptr);
        // Each panel's visibility is compared with whether its name belongs to the type, so a
        // second panel left visible fails just as a missing one does.
        for (const char* panel : {"node_login", "node_bind", "node_change", "node_reset"})
            EXPECT_EQ(w->_panel_content->getChildByName(panel)->isVisible(), panel == phone::panelName(w->type()))
                << type << " " << panel;
        EXPECT_EQ(button(w, "btn_reset")->isVisible(), type == 1) << type;
        EXPECT_EQ(button(w, "btn_getcode")->isVisible(), type != 1) << type;
        // The confirm button has a place of its own in the login, x = 340 instead of 560.
        EXPECT_FLOAT_EQ(button(w, "btn_ok")->getPositionX(), type == 1 ? 340 : 560) << type;
        // The typed text takes the layout's dark colour, not white on the light input box.
        EXPECT_EQ(field(w, "txt_phone")->getTextColor(), (eng::Color4B{60, 40, 20, 255})) << type;
        EXPECT_EQ(field(w, "txt_phone")->getColor(), (eng::Color3B{255, 255, 255})) << type;
        // Taken off directly, without the close button, so the window of the next type opens on a
        // scene without this one.
        w->removeFromParent();
    }
}

TEST_F(Phone, TheLoginHandsOnNumberAndPasswordAndStays) {
    PhoneLayer* w = open({{"type", 1}, {"phone", "13800000009"}, {"pwd", "kept"}});
    EXPECT_EQ(field(w, "txt_phone")->getString(), "13800000009");
    EXPECT_EQ(field(w, "txt_pwd")->getString(), "kept");
    // The bad number stops at the check: it shows a toast and leaves calls empty, which is why
    // calls holds a single entry after the second, valid attempt.
    fill(w, {"1380000000x", "pw", "", ""});
    tap(button(w, "btn_ok"));
    EXPECT_EQ(phoneToasts(), std::vector<std::string>{"请输入正确的手机号"});
    fill(w, {"13800000001", "a&b", "", ""});
    tap(button(w, "btn_ok"));
    EXPECT_EQ(calls, std::vector<std::string>{"ok 13800000001 a&b"});
    EXPECT_TRUE(http->requests().empty());
    // Time passes before the count, so a window that closed itself after the call would be
    // noticed.
    step(0.5);
    EXPECT_EQ(windows().size(), 1u);
}

TEST_F(Phone, ABindingThatSucceedsRunsOkFuncAndGoesWithItsToast) {
    PhoneLayer* w = open({{"type", 2}, {"httpData", {{"x", 1}}}});
    fill(w, good);
    tap(button(w, "btn_ok"));
    ASSERT_EQ(http->requests().size(), 1u);
    // The password is encoded, while userId and ticket come from the socket infos set in SetUp,
    // not from the input.
    EXPECT_NE(http->last()->url.find("password=a%26b%2Bc&checkingCode=8264&userId=10001&ticket=ticket-secret"),
              std::string::npos);
    answer(200, R"({"code":200,"msg":""})");
    EXPECT_EQ(calls, std::vector<std::string>{"ok  "});  // no number or password: only the call
    EXPECT_EQ(phoneToasts(), std::vector<std::string>{"绑定手机号成功"});
    // Read before settle(): after it the window has gone from the scene and w must not be used.
    EXPECT_FALSE(w->_info.contains("httpData"));
    settle();
    EXPECT_TRUE(windows().empty());
}

// One window goes through all four failures with its fields filled in once. Each round taps the
// button again, so the window also has to stay usable after the failure before it.
TEST_F(Phone, FailuresAreToldAndTheWindowKeepsItsInput) {
    PhoneLayer* w = open({{"type", 3}, {"phone", "13800000001"}});
    fill(w, good);
    struct Case {
        long status;
        const char* body;  // nullptr: the request fails
        const char* toast;
        bool phoneToast;
    };
    // Only the empty body is told by a plain toast; the other rows use the phone window's own. The
    // status 0 of the last row is not used, since its null body takes the failTransport path.
    const Case cases[] = {{200, "", "http返回登录参数错误！", false},
                          {200, R"({"code":502,"msg":"验证码错误"})", "验证码错误", true},
                          {200, "<html/>", "获取服务器地址失败!", true},
                          {0, nullptr, "获取服务器地址失败!", true}};
    for (const auto& c : cases) {
        tap(button(w, "btn_ok"));
        if (c.body) answer(c.status, c.body);
        else {
            http->failTransport(http->last()->id);
            http->poll();
        }
        auto all = toasts();
        ASSERT_FALSE(all.empty());
        EXPECT_EQ(all.back(), c.toast);
        EXPECT_EQ(!phoneToasts().empty() && phoneToasts().back() == c.toast, c.phoneToast) << c.toast;
        // The last two rows expect the same text, so a toast still on screen from the row before
        // would satisfy the next one.
        step(2);  // the toast goes
    }
    EXPECT_TRUE(calls.empty());
    ASSERT_EQ(windows().size(), 1u);
    // The code is still in its field after the fourth failure, so the player need not type it
    // again.
    EXPECT_EQ(field(w, "txt_code")->getString(), "8264");
}

TEST_F(Phone, TheCodeIsAskedForAWellFormedNumberAnyNumberOfTimes) {
    PhoneLayer* w = open({{"type", 4}});
    fill(w, {"abc", "", "", ""});
    tap(button(w, "btn_getcode"));
    EXPECT_EQ(phoneToasts(), std::vector<std::string>{"请输入正确的手机号"});
    EXPECT_TRUE(http->requests().empty());
    // The passwords and the code stay empty: asking for a code checks the number only.
    fill(w, {"13800000001", "", "", ""});
    // The second round shows that one request does not lock the button; each tap must produce its
    // own, two in all.
    for (int i = 0; i < 2; ++i) {
        tap(button(w, "btn_getcode"));
        EXPECT_EQ(http->last()->url,
                  "http://web.test/mirelan/i/appinterface/getPhoneCheckingCode?phoneNumber=13800000001");
        answer(200, R"({"code":200})");
    }
    EXPECT_EQ(http->requests().size(), 2u);
    EXPECT_EQ(phoneToasts().back(), "验证码获取成功");
}

TEST_F(Phone, TheResetReopensTheLoginWithTheNewPasswordOrAsItWas) {
    // Closing the reset window: the login window comes back as it was, with its own functions.
    PhoneLayer* login = open({{"type", 1}, {"phone", "13800000007"}});
    tap(button(login, "btn_reset"));
    settle();
    // The login window has been replaced, so its old pointer is dropped and the window now shown
    // is looked up afresh. The same is done after each change of window below.
    ASSERT_EQ(windows().size(), 1u);
    PhoneLayer* reset = windows()[0];
    EXPECT_EQ(reset->type(), PhoneType::Reset);
    EXPECT_TRUE(calls.empty());  // the login window went without its closeFunc
    tap(reset->_panel_content->getChildByName("btn_close"));
    settle();
    ASSERT_EQ(windows().size(), 1u);
    PhoneLayer* again = windows()[0];
    EXPECT_EQ(again->type(), PhoneType::Login);
    // The number given at the very first opening has survived the trip through the reset window.
    EXPECT_EQ(field(again, "txt_phone")->getString(), "13800000007");
    EXPECT_TRUE(calls.empty());

    // A reset that succeeds: the login window comes back filled in.
    tap(button(again, "btn_reset"));
    settle();
    reset = windows()[0];
    // The new password needs encoding in the URL, n3w%26%2B, but has to appear in the login field
    // as it was typed.
    fill(reset, {"13800000001", "n3w&+", "n3w&+", "8264"});
    tap(button(reset, "btn_ok"));
    EXPECT_EQ(http->last()->url,
              "http://web.test/mirelan/i/appinterface/resetPassword?phoneNumber=13800000001"
              "&password=n3w%26%2B&checkingCode=8264");
    answer(200, R"({"code":200})");
    EXPECT_EQ(phoneToasts().back(), "重置密码成功");
    settle();
    ASSERT_EQ(windows().size(), 1u);
    PhoneLayer* filled = windows()[0];
    EXPECT_EQ(filled->type(), PhoneType::Login);
    EXPECT_EQ(field(filled, "txt_phone")->getString(), "13800000001");
    EXPECT_EQ(field(filled, "txt_pwd")->getString(), "n3w&+");
    tap(button(filled, "btn_ok"));
    // The functions given to the first window still work after two trips, and the new password
    // reaches okFunc unencoded.
    EXPECT_EQ(calls, std::vector<std::string>{"ok 13800000001 n3w&+"});
    tap(filled->_panel_content->getChildByName("btn_close"));
    // Closing the login window itself runs closeFunc, unlike leaving it for the reset or closing
    // the reset window.
    EXPECT_EQ(calls.back(), "close");
}
