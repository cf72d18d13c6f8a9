// The profile, the invitation window and the phone binding on the manual clock.
#include "client/base/layer/AlertBaseLayer.h"
#include "client/hall/layer/BindingCodeLayer.h"
#include "client/hall/layer/BindingPhoneLayer.h"
#include "client/hall/layer/UserInfoLayer.h"
#include "client/packages/mvc/RegisterView.h"
#include "engine/platform/ModuleRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/EditBox.h"
#include "tests/unit/hall/layer/HallWindowFixture.h"

namespace {

// Drives the profile, invitation code and phone binding windows through typed text, taps and
// hand-written replies, and checks the URLs asked for, the toasts and what is shown. The fixture
// registers a fake in place of the phone window, so a test can see which parameters the profile
// passes and play that window's success or closing itself. Replies are matched to requests by
// endpoint name, and where a window opens or gives way to another a frame is usually run before
// the result is checked.
const char* kOwnProfile =
    R"({"code":200,"data":{"headurl":"","nick":"本地玩家的长昵称","id":10086,"phone":"0","sign":""}})";

// Stands in for the phone window: keeps what the profile hands it.
class FakePhoneLayer final : public UIBase, public PhoneCallbackTarget {
public:
    // Both callbacks are kept and not run, so a test decides when the phone window succeeds or
    // closes.
    void setPhoneCallbacks(OkFunc ok, std::function<void()> close) override {
        okFunc = std::move(ok);
        closeFunc = std::move(close);
    }
    OkFunc okFunc;
    std::function<void()> closeFunc;
};

class Profile : public hallwin::Fixture {
protected:
    void SetUp() override {
        hallwin::Fixture::SetUp();
        // The profile opens the phone window by its module name, so registering the fake under
        // that name is enough to catch it. This comes after the base SetUp.
        eng::ModuleRegistry::instance().registerModule(
            "common/layer/PhoneLayer", [this](const std::any&, const std::string& name, const eng::Value& info) {
                // Parameters are collected in the order of opening, so phoneParams[1] belongs to
                // the second window.
                phoneParams.push_back(info);
                return std::static_pointer_cast<eng::Node>(ViewBase::create<FakePhoneLayer>(nullptr, name, info).view);
            });
    }
    UserInfoLayer* openOwn() {
        // The httpData carries an old nickname on purpose: a profile that trusted it would not ask
        // the server again.
        auto* w = open<UserInfoLayer>("hall.layer.UserInfoLayer", {{"userId", 10086}, {"httpData", {{"nick", "旧"}}}});
        frame();
        return w;
    }
    int countProfiles() const { return countOnScene<UserInfoLayer>(); }
    std::vector<eng::Value> phoneParams;
};

TEST_F(Profile, OwnProfileFetchesItselfAndLetsThePlayerBindAPhone) {
    auto* w = openOwn();
    ASSERT_EQ(asked("getUserInfo").size(), 1u);  // fetched again despite the lobby's httpData
    EXPECT_EQ(asked("getUserInfo")[0], hallcfg::at("getUserInfo?playerId=10086"));
    // The bound number has a request of its own, sent along with the profile for the player's own
    // window.
    ASSERT_EQ(asked("getPlayerPhoneNumber").size(), 1u);
    EXPECT_EQ(nativeMethods(), std::vector<std::string>{"location"});

    answer("getUserInfo", kOwnProfile);
    // The nickname has eight characters; the first six are kept, followed by dots.
    EXPECT_EQ(textOf(w, "panel_content/txt_name"), "昵称：本地玩家的长...");
    EXPECT_EQ(textOf(w, "panel_content/txt_id"), "ID：10086");
    // A phone of "0" counts as none bound, so the number is hidden and the binding button is
    // offered instead of the change button.
    EXPECT_FALSE(at(w, "panel_content/txt_phone_num")->isVisible());
    EXPECT_TRUE(at(w, "panel_content/btn_bindingPone")->isVisible());
    EXPECT_FALSE(at(w, "panel_content/btn_change")->isVisible());
    EXPECT_TRUE(at(w, "panel_content/btn_changeSign")->isVisible());
    EXPECT_EQ(textOf(w, "panel_content/txt_sign"), userinfo::DEFAULT_SIGN);

    // The phone-number reply comes later and has a number: the change button takes over.
    answer("getPlayerPhoneNumber", R"({"code":200,"phone":"13800000001"})");
    EXPECT_FALSE(at(w, "panel_content/btn_bindingPone")->isVisible());
    EXPECT_TRUE(at(w, "panel_content/btn_change")->isVisible());
    EXPECT_EQ(textOf(w, "panel_content/txt_phone_num"), "13800000001");
    EXPECT_TRUE(at(w, "panel_content/txt_phone_num")->isVisible());
}

TEST_F(Profile, AnotherPlayersProfileIsReadOnly) {
    // The window also takes a bare player id in place of the object that openOwn passes.
    auto* w = open<UserInfoLayer>("hall/layer/UserInfoLayer", 10002);
    frame();
    EXPECT_EQ(asked("getUserInfo")[0], hallcfg::at("getUserInfo?playerId=10002"));
    answer("getUserInfo",
           R"({"code":200,"data":{"nick":"第二位玩家","id":10002,"phone":"13800000002","sign":"今天也要赢"}})");
    // The number is not asked for separately here; the one shown below comes from the profile
    // reply itself.
    EXPECT_TRUE(asked("getPlayerPhoneNumber").empty());
    // The signature field is locked as well as the buttons hidden, since typing alone would change
    // the shown text.
    EXPECT_FALSE(at<eng::TextField>(w, "panel_content/txt_siginInput")->isEnabled());
    for (const char* b : {"btn_bindingPone", "btn_change", "btn_changeSign"})
        EXPECT_FALSE(at(w, std::string("panel_content/") + b)->isVisible()) << b;
    EXPECT_EQ(textOf(w, "panel_content/txt_phone_num"), "13800000002");
    EXPECT_EQ(textOf(w, "panel_content/txt_sign"), "今天也要赢");
}

TEST_F(Profile, RefusedOrUnreadableProfileRepliesShowNothing) {
    for (const char* body : {R"({"code":500,"msg":"no"})", "<html>not json</html>", ""}) {
        SCOPED_TRACE(body);
        auto* w = openOwn();
        answer("getUserInfo", body);
        EXPECT_EQ(textOf(w, "panel_content/txt_id"), "ID：");  // as the layout has it
        // A reply that arrives but cannot be used is passed over silently; only a failed
        // transport, tested below, brings a toast.
        EXPECT_TRUE(toasts().empty());
        // The window is removed so that the next pass works on its own profile alone.
        w->removeFromParent();
    }
    openOwn();
    failTransport("getUserInfo");
    EXPECT_EQ(toasts(), std::vector<std::string>{"获取用户数据地址失败!"});
}

TEST_F(Profile, TheSignatureIsSavedOnlyWhenChanged) {
    auto* w = openOwn();
    answer("getUserInfo", kOwnProfile);
    auto* field = at<eng::TextField>(w, "panel_content/txt_siginInput");
    // Nothing has been typed since the profile arrived, so saving is turned down before any
    // request is made.
    tap(at(w, "panel_content/btn_changeSign"));
    EXPECT_EQ(toasts(), std::vector<std::string>{"请确认签名内容已修改，再进行提交"});
    EXPECT_TRUE(asked("changeSign").empty());

    type(field, "新签名");
    // The label follows the field while typing, before anything is saved.
    EXPECT_EQ(textOf(w, "panel_content/txt_sign"), "新签名");
    EXPECT_EQ(at<eng::Text>(w, "panel_content/txt_sign")->getTextColor(), (eng::Color4B{126, 82, 46, 255}));
    // Typing and clearing shows the field's placeholder; saving then sends that text.
    type(field, "");
    EXPECT_EQ(textOf(w, "panel_content/txt_sign"), field->getPlaceHolder());
    tap(at(w, "panel_content/btn_changeSign"));
    ASSERT_EQ(asked("changeSign").size(), 1u);
    // The expected URL comes from the same helper, so this checks the id and text that are sent,
    // not how they are encoded.
    EXPECT_EQ(asked("changeSign")[0], *userinfo::changeSignUrl(10086, field->getPlaceHolder()));
    answer("changeSign", R"({"code":200})");
    EXPECT_EQ(lastToast(), "修改签名成功");
    // signInfo takes the new text after the server has accepted it.
    EXPECT_EQ(w->signInfo, field->getPlaceHolder());
}

TEST_F(Profile, ThePhoneWindowBringsAFreshProfileBackEitherWay) {
    auto* w = openOwn();
    answer("getUserInfo", kOwnProfile);
    tap(at(w, "panel_content/btn_bindingPone"));
    ASSERT_EQ(phoneParams.size(), 1u);
    // Type 2 is sent when no number is bound; the change button below sends type 3 with the
    // number.
    EXPECT_EQ(phoneParams[0]["type"], 2);
    // The profile leaves the scene once the phone window is up, and a frame has to pass before it
    // is gone.
    frame();
    EXPECT_EQ(countProfiles(), 0);
    auto* phone = onScene<FakePhoneLayer>();
    ASSERT_NE(phone, nullptr);
    ASSERT_TRUE(phone->okFunc && phone->closeFunc);
    // The success callback builds a new profile within the call, so no frame is needed before
    // counting.
    phone->okFunc("", "");
    EXPECT_EQ(countProfiles(), 1);
    EXPECT_EQ(asked("getUserInfo").back(), hallcfg::at("getUserInfo?playerId=10086"));

    // Changing the number hands the bound one over; closing the phone window reopens too.
    auto* again = onScene<UserInfoLayer>();
    answerNewest("getUserInfo", kOwnProfile);
    // The first profile's phone number request was never answered, so two are open and the reply
    // has to go to the newest.
    answerNewest("getPlayerPhoneNumber", R"({"code":200,"phone":"13800000001"})");
    tap(at(again, "panel_content/btn_change"));
    ASSERT_EQ(phoneParams.size(), 2u);
    EXPECT_EQ(phoneParams[1], (eng::Value{{"type", 3}, {"phone", "13800000001"}}));
    frame();
    EXPECT_EQ(countProfiles(), 0);
    phone = nullptr;
    // Nothing here removes the first fake window, so the scene can hold two. The loop keeps the
    // last match, the one opened by the change button.
    for (const auto& c : scene->getChildren())
        if (auto* p = dynamic_cast<FakePhoneLayer*>(c.get())) phone = p;
    ASSERT_NE(phone, nullptr);
    phone->closeFunc();
    EXPECT_EQ(countProfiles(), 1);
}

TEST_F(Profile, BankPasswordOpensThePhoneBindingWithTwoAndCloses) {
    auto* w = openOwn();
    w->changeBankPwd();
    frame();
    EXPECT_EQ(countProfiles(), 0);
    // The 2 is what makes the binding window use the changeBankPwd endpoint; with 1 it would bind
    // a phone.
    EXPECT_EQ(onScene<BindingPhoneLayer>()->_info, 2);
}

TEST_F(Profile, InvitationCodesAreDigitsAndASuccessClosesAtOnce) {
    auto* w = open<BindingCodeLayer>("hall/layer/BindingCodeLayer", 1);
    auto* field = at<eng::TextField>(w, "panel_content/txt_code");
    EXPECT_EQ(textOf(w, "panel_content/text_stance"), "请输入邀请码");
    // "1e+3" would pass as a number, so it shows that the code is checked digit by digit and not
    // merely parsed.
    for (const char* bad : {"", "12a", "1e+3"}) {
        type(field, bad);
        tap(at(w, "panel_content/btn_enter"));
    }
    // One toast for each bad entry, three in all, and no request.
    EXPECT_EQ(toasts(), std::vector<std::string>(3, "请输入正确的邀请码"));
    EXPECT_TRUE(asked("bindInviteCode").empty());

    type(field, "123");
    EXPECT_EQ(textOf(w, "panel_content/text_stance"), "123");
    tap(at(w, "panel_content/btn_enter"));
    EXPECT_EQ(asked("bindInviteCode"), std::vector<std::string>{hallcfg::at("bindInviteCode?uid=10086&icode=123")});
    answer("bindInviteCode", R"({"code":500,"msg":"邀请码不存在"})");
    EXPECT_EQ(lastToast(), "邀请码不存在");
    EXPECT_EQ(countOnScene<BindingCodeLayer>(), 1);
    // The refused code is still in the field, so a second tap sends it again without retyping.
    tap(at(w, "panel_content/btn_enter"));
    answer("bindInviteCode", R"({"code":200})");
    EXPECT_EQ(lastToast(), "绑定邀请码成功");
    // No frame has run since the reply, so the window must go within the reply's own handling.
    EXPECT_EQ(countOnScene<BindingCodeLayer>(), 0);
}

TEST_F(Profile, TheSmsCodeButtonRestsSixtySecondsAfterASuccess) {
    auto* w = open<BindingPhoneLayer>("hall/layer/BindingPhoneLayer", 1);
    auto* phone = at<eng::EditBox>(w, "panel_content/img_label_sjh/input");
    EXPECT_EQ(phone->getInputMode(), eng::EditBox::InputMode::PHONE_NUMBER);
    auto* send = at<eng::Button>(w, "panel_content/btn_sendCode");
    type(phone, "16800000000");  // 6 is not a second digit of this window
    tap(send);
    EXPECT_EQ(toasts(), std::vector<std::string>{"请输入正确的手机号码"});

    type(phone, "13800000000");
    tap(send);
    answer("getPhoneCode", R"({"code":500,"msg":"发送过于频繁"})");
    EXPECT_EQ(lastToast(), "发送过于频繁");
    // The rest starts only with a success; after a refusal the player can ask again at once.
    EXPECT_TRUE(send->isEnabled());

    tap(send);
    answer("getPhoneCode", R"({"code":200})");
    EXPECT_EQ(lastToast(), "验证码已发送");
    EXPECT_FALSE(send->isEnabled());
    // Each label as it first shows, with the seconds since the reply.
    std::vector<std::pair<std::string, double>> shown;
    std::string last = textOf(w, "panel_content/txt_time");
    // 62 * 60 frames at 60 a second cover 62 s, a little past the end of the countdown. Only
    // changes of the label are recorded, so each entry is one tick.
    for (int f = 1; f <= 62 * 60; ++f) {
        frame();
        const std::string now = textOf(w, "panel_content/txt_time");
        if (now != last) shown.emplace_back(now, f / 60.0);
        last = now;
    }
    // The first tick comes after 1 s, so entry i shows 60 - i at i + 1 seconds: entry 58 is "(2)"
    // at 59 s. The last entry, at 60 s, clears the label, which makes sixty. The 0.05 allows three
    // frames of drift.
    ASSERT_EQ(shown.size(), 60u);
    EXPECT_EQ(shown.front().first, "(60)");
    EXPECT_NEAR(shown.front().second, 1.0, 0.05);
    EXPECT_EQ(shown[58].first, "(2)");
    EXPECT_NEAR(shown[58].second, 59.0, 0.05);
    EXPECT_EQ(shown.back().first, "");  // never "(1)"
    EXPECT_NEAR(shown.back().second, 60.0, 0.05);
    EXPECT_TRUE(send->isEnabled());
}

TEST_F(Profile, BindingSendsTheCodeEncodedAndStaysOpen) {
    // Both parameters share the window and its checks; they differ in the endpoint that receives
    // the number and code.
    for (int param : {1, 2}) {
        SCOPED_TRACE(param);
        auto* w = open<BindingPhoneLayer>("hall/layer/BindingPhoneLayer", param);
        type(at<eng::TextField>(w, "panel_content/img_label_sjh/input"), "13800000000");
        // The number is already valid, so this tap gets as far as the check of the missing code.
        tap(at(w, "panel_content/btn_enter"));
        EXPECT_EQ(lastToast(), "请输入正确的验证码");
        // A bare & would end the code's value inside a query string, leaving 12, so it has to be
        // encoded.
        type(at<eng::TextField>(w, "panel_content/img_label_code/input"), "12&3");
        tap(at(w, "panel_content/btn_enter"));
        const std::string endpoint = param == 1 ? "bindingPhone" : "changeBankPwd";
        EXPECT_EQ(asked(endpoint).back(), *bindingphone::bindingUrl(param, "13800000000", "12&3"));
        answer(endpoint, R"({"code":200})");
        EXPECT_EQ(lastToast(), "操作成功");
        // Unlike the invitation window this one stays on the scene after a success, so the test
        // removes it before the next pass.
        EXPECT_EQ(w->getParent(), scene.get());
        w->removeFromParent();
    }
}

}  // namespace
