// The promotion, customer-service and cooperation windows and the two application forms.
#include "client/hall/layer/AgentContactLayer.h"
#include "client/hall/layer/ApplyExtensionLayer.h"
#include "client/hall/layer/BecomeDLLayer.h"
#include "client/hall/layer/CooperateLayer.h"
#include "client/hall/layer/FeedbackLayer.h"
#include "client/hall/layer/TuiguangLayer.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/ScrollView.h"
#include "tests/unit/hall/layer/HallWindowFixture.h"

namespace {

class Support : public hallwin::Fixture {};

TEST_F(Support, ContactWindowsFillTheirLabelsOnceOrToast) {
    struct Case {
        const char* module;
        const char* endpoint;
        const char* body;
        const char* qqLabel;
        const char* wxLabel;
    };
    // The first two windows share an endpoint and its field names, while the cooperation window
    // has its own endpoint and reads qq_inf and wx_inf. The label paths differ as well, so each
    // case names its own.
    const Case cases[] = {
        {"hall.layer.TuiguangLayer", "getFeedbackInfo", R"({"code":200,"qq_back":"800012345","wx_back":"kf"})",
         "panel_content/txt_kf", "panel_content/txt_hz"},
        {"hall/layer/FeedbackLayer", "getFeedbackInfo", R"({"code":200,"qq_back":"800012345","wx_back":"kf"})",
         "panel_content/text_qq_account", "panel_content/text_wx_account"},
        {"hall/layer/CooperateLayer", "getExtensionInfo", R"({"code":200,"qq_inf":"800012345","wx_inf":"kf"})",
         "panel_content/text_qq_account", "panel_content/text_wx_account"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.module);
        auto* w = open<AlertBaseLayer>(c.module);
        answer(c.endpoint, c.body);
        EXPECT_EQ(textOf(w, c.qqLabel), "800012345");
        EXPECT_EQ(textOf(w, c.wxLabel), "kf");
        // Each failure gets a fresh window, because one that was already filled would still show
        // the old numbers and the empty label would prove nothing.
        for (const char* failed : {R"({"code":500})", "<html>"}) {
            auto* again = open<AlertBaseLayer>(c.module);
            answer(c.endpoint, failed);
            EXPECT_EQ(lastToast(), "获取信息失败!");
            EXPECT_EQ(textOf(again, c.qqLabel), "");
        }
        open<AlertBaseLayer>(c.module);
        failTransport(c.endpoint);
        EXPECT_EQ(lastToast(), "获取信息失败!");
    }
    // The loop leaves its windows on the scene, so the cooperation window can still be found here.
    EXPECT_EQ(onScene<CooperateLayer>()->getResourceNode()->findByPath("panel_content/btn_back_manage")->isVisible(),
              false);
}

TEST_F(Support, CopyingOpensWeChatASecondLaterExceptForCooperation) {
    auto* feedback = open<FeedbackLayer>("hall/layer/FeedbackLayer");
    tap(at(feedback, "panel_content/btn_copy_qq"));  // an empty label copies nothing
    EXPECT_TRUE(toasts().empty());
    answer("getFeedbackInfo", R"({"code":200,"qq_back":"800012345","wx_back":"kf"})");
    // Forgets the native calls made so far, so the list checked below holds only what this copy
    // caused.
    bridge->clear();
    tap(at(feedback, "panel_content/btn_copy_qq"));
    step(1.05);
    EXPECT_EQ(nativeMethods(), (std::vector<std::string>{"systemCopy", "openApp"}));

    auto* cooperate = open<CooperateLayer>("hall/layer/CooperateLayer");
    answer("getExtensionInfo", R"({"code":200,"qq_inf":"1","wx_inf":"2"})");
    bridge->clear();
    tap(at(cooperate, "panel_content/btn_copy_wx"));
    EXPECT_EQ(lastToast(), "复制成功");
    // The wait is longer than the one second after which the other windows open WeChat, so the
    // lone systemCopy shows that this one never schedules it.
    step(1.5);
    EXPECT_EQ(nativeMethods(), std::vector<std::string>{"systemCopy"});

    // Promotion copies even an empty label, and a second copy replaces the pending opening.
    auto* tuiguang = open<TuiguangLayer>("hall.layer.TuiguangLayer");
    bridge->clear();
    tap(at(tuiguang, "panel_content/btn_kf"));
    // The first copy would open WeChat at 1.0 second and the second one at 1.5. The clock ends at
    // 1.55, so if the first timer were still running there would be two openApp calls instead of
    // one.
    step(0.5);
    tap(at(tuiguang, "panel_content/btn_hz"));
    step(1.05);
    EXPECT_EQ(nativeMethods(), (std::vector<std::string>{"systemCopy", "systemCopy", "openApp"}));
    tap(at(tuiguang, "panel_content/btn_cwdl"));
    EXPECT_EQ(countOnScene<BecomeDLLayer>(), 1);
}

TEST_F(Support, TheAgentFormRefusesEmptyFieldsOnlyAndStaysOpen) {
    auto* w = open<BecomeDLLayer>("hall.layer.BecomeDLLayer");
    auto field = [&](const char* name) { return at<eng::EditBox>(w, std::string("panel_content/") + name); };
    type(field("input_name"), "张三");
    // "abc" is neither a phone number nor refused later on: this form checks only that each field
    // is filled in. The first press fails solely because input_ly is still empty, and it sends no
    // request.
    type(field("input_connect"), "abc");
    type(field("input_wx_qq"), "wx");
    tap(at(w, "panel_content/btn_ok"));
    EXPECT_EQ(lastToast(), "请完善信息后再尝试。");
    EXPECT_TRUE(asked("become_dl").empty());
    type(field("input_ly"), "想做代理");
    tap(at(w, "panel_content/btn_ok"));
    // The expected address is built by the layer's own function, so this checks which field goes
    // into which place and not how the values are encoded.
    EXPECT_EQ(asked("become_dl"), std::vector<std::string>{*becomedl::applyUrl({"张三", "abc", "wx", "想做代理"})});
    answer("become_dl", R"({"code":200})");
    EXPECT_EQ(lastToast(), "申请成功，请保持联系畅通。");
    EXPECT_EQ(countOnScene<BecomeDLLayer>(), 1);
    // The form stays open after a success and can be sent again, here to meet a reply that cannot
    // be parsed.
    tap(at(w, "panel_content/btn_ok"));
    answer("become_dl", "<html>");
    EXPECT_EQ(lastToast(), "获取用户数据地址失败!");
}

TEST_F(Support, ThePromoterFormMirrorsItsFieldsAndClosesOnSuccess) {
    auto* w = open<ApplyExtensionLayer>("hall/layer/ApplyExtensionLayer");
    auto* reason = at<eng::TextField>(w, "panel_content/txt_reason");
    // The text shown to the player sits in a separate label that copies the field. While the field
    // is empty, the label shows the field's placeholder.
    EXPECT_EQ(textOf(w, "panel_content/txt_reason_tips"), reason->getPlaceHolder());
    type(reason, std::string(100, 'x'));
    // The field keeps 90 of the 100 characters typed, and the request below carries the same 90.
    EXPECT_EQ(reason->getString().size(), 90u);
    // The label repeats the spaces as typed, but the name and the phone number are trimmed before
    // they are sent, as the expected address shows.
    type(at<eng::TextField>(w, "panel_content/txt_full_name"), " 张三 ");
    EXPECT_EQ(textOf(w, "panel_content/txt_full_name_tips"), " 张三 ");
    // Both numbers have eleven digits, so length alone does not decide: one starting with 128 is
    // refused before any request, one starting with 168 passes.
    type(at<eng::TextField>(w, "panel_content/txt_phone"), "12800000000");
    tap(at(w, "panel_content/btn_apply"));
    EXPECT_EQ(lastToast(), "请输入合法的手机号码");
    type(at<eng::TextField>(w, "panel_content/txt_phone"), " 16800000000 ");
    tap(at(w, "panel_content/btn_apply"));
    EXPECT_EQ(asked("applyExtension"),
              std::vector<std::string>{*applyext::applyUrl("16800000000", "张三", std::string(90, 'x'))});
    answer("applyExtension", R"({"code":500})");  // no msg: nothing to say
    // The one toast counted here is the earlier refusal of the phone number; the failed
    // application added none.
    EXPECT_EQ(toasts().size(), 1u);
    tap(at(w, "panel_content/btn_apply"));
    answer("applyExtension", R"({"code":200})");
    EXPECT_EQ(lastToast(), "申请成功！");
    frame();
    EXPECT_EQ(countOnScene<ApplyExtensionLayer>(), 0);
}

TEST(AgentContact, TheAgentsOneALine) {
    // The opening line is there even without agents, and each agent adds a line that ends in a
    // newline. A missing sysFunction leaves its place empty, and a numeric value such as 5 is
    // written as text.
    EXPECT_EQ(agentcontact::contactText(eng::Value::array()), "亲爱的玩家游戏充值请联系代理\n");
    EXPECT_EQ(agentcontact::contactText({{{"sysFunction", "省级代理"}, {"value", "agent_a"}}, {{"value", 5}}}),
              "亲爱的玩家游戏充值请联系代理\n省级代理 微信：agent_a\n 微信：5\n");
}

TEST_F(Support, AgentContactsShowTheListOrTheFailure) {
    // Finds the text by its tag among the children of the scroll view. The "(none)" result keeps a
    // missing label apart from one that exists but is empty.
    auto noticeText = [](AgentContactLayer* w) {
        for (const auto& c : at<eng::ScrollView>(w, "panel_content/scroll_notice")->getChildren())
            if (c->getTag() == notice::LABEL_TAG) return dynamic_cast<eng::Text*>(c.get())->getString();
        return std::string("(none)");
    };
    struct Case {
        const char* body;
        const char* toast;
    };
    // An empty body has a toast of its own. An object with code 200 is still a failure, because
    // this endpoint must answer with the bare array of agents.
    for (const Case& c : {Case{"", "http返回登录参数错误！"}, Case{R"({"code":200})", "获取服务器地址失败!"},
                          Case{"<html>", "获取服务器地址失败!"}}) {
        auto* w = open<AgentContactLayer>("hall/layer/AgentContactLayer");
        answer("getAgentWchat", c.body);
        EXPECT_EQ(lastToast(), c.toast) << c.body;
        EXPECT_EQ(noticeText(w), "(none)");
    }
    auto* w = open<AgentContactLayer>("hall/layer/AgentContactLayer");
    answer("getAgentWchat", R"([{"sysFunction":"省级代理","value":"agent_a"}])");
    EXPECT_EQ(noticeText(w), "亲爱的玩家游戏充值请联系代理\n省级代理 微信：agent_a\n");
    // An announcement arriving late would replace the contact list in the same scroll view, so the
    // window must not ask for one even after its opening has finished.
    step(1.0);  // no announcement comes after the pop-in
    EXPECT_TRUE(asked("getNoticeMsg").empty());
    EXPECT_EQ(noticeText(w), "亲爱的玩家游戏充值请联系代理\n省级代理 微信：agent_a\n");
}

}  // namespace
