// One mail: marked read before it shows, its reward and the claim; the mail's reward pop-up.
#include "client/hall/layer/MailDetailsLayer.h"

#include "client/hall/layer/MailRewardLayer.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextAtlas.h"
#include "tests/unit/hall/layer/RewardsFixture.h"

using rewardstest::localTime;

namespace {

// An unread, unclaimed mail with a reward of 500, the starting point for most tests below. Its
// time is one millisecond past the last second of 9 March, which puts the rounding of the date to
// the test. localTime keeps that true in any time zone.
eng::Value rewardMail() {
    return {{"messageId", 11},
            {"title", "签到奖励"},
            {"content", "恭喜您获得签到奖励"},
            {"addtime", localTime("2024-03-09 23:59:59") * 1000 + 1},
            {"isread", 0},
            {"isreceive", 0},
            {"num", 500},
            {"type", 1002}};
}

}  // namespace

TEST(MailReward, AClaimButtonOnlyForAnUnclaimedRewardAbove0) {
    struct Case {
        eng::Value num, isreceive;
        bool claim;
    };
    // A null in this table means that the field is left out of the mail. Numbers and numeric texts
    // count alike, an amount of 0 or less gives no claim, and a mail that lacks isreceive is not
    // taken as unclaimed.
    const Case cases[] = {{500, 0, true},  {"500", "0", true}, {0, 0, false},         {nullptr, 0, false},
                          {500, 1, false}, {500, "1", false},  {500, nullptr, false}, {-5, 0, false}};
    for (const auto& c : cases) {
        eng::Value m = {{"type", 1001}};
        if (!c.num.is_null()) m["num"] = c.num;
        if (!c.isreceive.is_null()) m["isreceive"] = c.isreceive;
        EXPECT_EQ(mail::claimableReward(m).has_value(), c.claim) << m.dump();
    }
    // The kind follows the type, 1002 giving 2, and a mail without a type counts as kind 1. The
    // kind also selects the picture in goodsFrame.
    EXPECT_EQ(mail::claimableReward(rewardMail())->kind, 2);
    EXPECT_EQ(mail::claimableReward({{"num", 3}, {"isreceive", 0}})->kind, 1);
    EXPECT_EQ(mail::goodsFrame(2, 1), "hall/image/shop/sprite_goods_2_1.png");
    // The date takes a fraction of a second up to the next whole second.
    EXPECT_EQ(mail::sendDate(rewardMail()), "2024-03-10");
    // Exactly on the second the date stays 9 March; the one millisecond more in rewardMail rounds
    // up to midnight and so to 10 March.
    EXPECT_EQ(mail::sendDate({{"addtime", localTime("2024-03-09 23:59:59") * 1000}}), "2024-03-09");
    EXPECT_FALSE(mail::sendDate(eng::Value::object()));
}

TEST(MailReward, ThePopUpCentresItsRewards) {
    // Positions count from 1 and lie 135 apart around x 568: of three rewards the first is at 568
    // - 135 = 433 and the last at 568 + 135 = 703. A single reward sits in the middle.
    EXPECT_FLOAT_EQ(mailreward::rewardX(1, 1), 568);
    EXPECT_FLOAT_EQ(mailreward::rewardX(1, 3), 433);
    EXPECT_FLOAT_EQ(mailreward::rewardX(3, 3), 703);
    EXPECT_EQ(mailreward::goodsName(2), "钻石");
    EXPECT_EQ(mailreward::goodsName(1), "金币");
}

namespace {

class Details : public rewardstest::Fixture {
protected:
    MailDetailsLayer* openMail(const eng::Value& m) { return open<MailDetailsLayer>("hall/layer/MailDetailsLayer", m); }
    template <class T = eng::Node>
    static T* child(MailDetailsLayer* layer, const char* name) {
        // The result is null if the name is missing or the node has another type. text() below
        // uses it unchecked, so it may only be given names of existing Text nodes.
        return dynamic_cast<T*>(layer->_panel_content->getChildByName(name));
    }
    static std::string text(MailDetailsLayer* layer, const char* name) {
        return child<eng::Text>(layer, name)->getString();
    }
    // Null is a meaningful answer here: the reward node is absent from the panel when the mail has
    // nothing to claim.
    static eng::Node* rewardNode(MailDetailsLayer* layer) {
        for (const auto& c : layer->_panel_content->getChildren())
            if (c->getName() == "MailRewardNode") return c.get();
        return nullptr;
    }
    const std::string markUrl = std::string(rewardstest::API) + "getMailDetails?uid=10086&messageId=11";
    const std::string claimUrl = std::string(rewardstest::API) + "getMailReward?uid=10086&messageId=11";
};

}  // namespace

TEST_F(Details, TheMailShowsOnlyOnceTheServerMarkedItRead) {
    // Opening sends the mark-read request at once. Until the reply arrives the texts are empty,
    // the reward is hidden and the close button takes no touch, so the window cannot go away with
    // the request still open.
    auto* layer = openMail(rewardMail());
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(lastUrl(), markUrl);
    EXPECT_FALSE(child(layer, "btn_getreward")->isVisible());
    EXPECT_FALSE(child(layer, "Image_reward_list_bg")->isVisible());
    EXPECT_FALSE(child<eng::Button>(layer, "btn_close")->isTouchEnabled());
    EXPECT_EQ(text(layer, "text_mail_title"), "");
    answerJson({{"code", 200}});
    EXPECT_TRUE(child<eng::Button>(layer, "btn_close")->isTouchEnabled());
    EXPECT_EQ(text(layer, "text_mail_title"), "签到奖励");
    EXPECT_EQ(text(layer, "text_mail_from"), "发信人: Velmora");
    EXPECT_EQ(text(layer, "text_mail_content"), "恭喜您获得签到奖励");
    EXPECT_EQ(text(layer, "text_date"), "2024-03-10");
    EXPECT_TRUE(child(layer, "btn_getreward")->isVisible());
    // The notice carries the mail itself, which lets the mailbox find the row by messageId and
    // mark just that one. Without a record the same notice means a full reload.
    EXPECT_EQ(sentNames(), std::vector<std::string>{"UPDATE_MAIL_LIST"});
    EXPECT_EQ(sent[0].data["messageId"], 11);

    eng::Node* node = rewardNode(layer);
    ASSERT_NE(node, nullptr);
    // The reward node also serves the pop-up. In this window its background and goods name are
    // hidden and the amount is drawn with the prefix picture and the digit atlas.
    EXPECT_EQ(node->getPosition(), (eng::Vec2{214, 135}));
    EXPECT_FALSE(node->getChildByName("sprite_getreward_bg")->isVisible());
    EXPECT_FALSE(node->getChildByName("txt_goods_name")->isVisible());
    EXPECT_EQ(dynamic_cast<eng::Text*>(node->getChildByName("txt_goods_number"))->getString(), "/500");
    auto* number = dynamic_cast<eng::TextAtlas*>(node->getChildByName("atlas_goods_num"));
    eng::Node* prefix = node->getChildByName("sprite_prefix");
    EXPECT_EQ(number->getString(), "500");
    // The prefix and the number side by side, the pair centred where the number stood (x 0).
    const float left = prefix->getPositionX() - prefix->getContentSize().width / 2;
    // Both nodes are placed by their centre, so an edge is the position plus or minus half the
    // width. The checks ask that the prefix ends exactly where the number begins and that the
    // middle of the pair is 0.
    const float right = number->getPositionX() + number->getContentSize().width / 2;
    EXPECT_FLOAT_EQ(prefix->getPositionX() + prefix->getContentSize().width / 2,
                    number->getPositionX() - number->getContentSize().width / 2);
    EXPECT_FLOAT_EQ((left + right) / 2, 0);
    auto* goods = dynamic_cast<eng::Sprite*>(node->getChildByName("sprite_goods"));
    EXPECT_EQ(goods->getSpriteFrame(), eng::SpriteFrameCache::instance().getSpriteFrameByName(mail::goodsFrame(2, 1)));
}

TEST_F(Details, AReadMailOrOneWithoutRewardShowsNoClaimAndSendsNothing) {
    // The mail is already read, has an amount of 0 and names its sender, which replaces the
    // default sender text.
    eng::Value m = {{"messageId", 11}, {"title", "维护通知"}, {"isread", 1}, {"num", 0}, {"from", "运营团队"}};
    auto* layer = openMail(m);
    answerJson({{"code", 200}});
    EXPECT_EQ(text(layer, "text_mail_from"), "运营团队");
    EXPECT_FALSE(child(layer, "btn_getreward")->isVisible());
    EXPECT_EQ(rewardNode(layer), nullptr);
    // The server is asked even for a read mail, but its reply changes nothing in the mailbox, so
    // no UPDATE_MAIL_LIST goes out.
    EXPECT_TRUE(sent.empty());
}

TEST_F(Details, AFailedMarkReadLeavesNoTextsAndAClosableWindow) {
    struct Case {
        const char* body;   // null: transport failure
        const char* toast;  // "": none
    };
    // A refusal and an unreadable body stay silent, while an empty body and a failed transport
    // each have a toast. In all four cases the close button has to work again, or the player would
    // be stuck in an empty window.
    const Case cases[] = {
        {R"({"code": 500})", ""}, {"<html>", ""}, {"", "http返回登录参数错误！"}, {nullptr, "获取服务器地址失败!"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body ? c.body : "transport");
        auto* layer = openMail(rewardMail());
        // Toasts pile up over the loop, so a silent case is recognised by an unchanged count and
        // not by an empty list.
        const auto toastsBefore = toasts().size();
        if (c.body) answer(200, c.body);
        else failNewest();
        EXPECT_TRUE(child<eng::Button>(layer, "btn_close")->isTouchEnabled());
        EXPECT_EQ(text(layer, "text_mail_title"), "");
        EXPECT_FALSE(child(layer, "btn_getreward")->isVisible());
        if (*c.toast) EXPECT_EQ(toasts().back(), c.toast);
        else EXPECT_EQ(toasts().size(), toastsBefore);
        EXPECT_TRUE(sent.empty());
        // The pop-in has to end before the tap, and the short step after it lets the closing take
        // effect. The next case then opens its window on a free scene.
        step(0.5);
        tap(child(layer, "btn_close"));
        step(0.1);
        EXPECT_EQ(onScene<MailDetailsLayer>(), nullptr);
    }
}

TEST_F(Details, AClaimInFlightBlocksTheNextAndASuccessShowsThePopUpAndCloses) {
    auto* layer = openMail(rewardMail());
    answerJson({{"code", 200}});
    step(0.5);
    // This drops the notice of the mark-read reply, so the checks below see only what the claim
    // sends.
    sent.clear();
    tap(child(layer, "btn_getreward"));
    EXPECT_EQ(lastUrl(), claimUrl);
    // The second tap comes before the reply and must send nothing. The two requests counted are
    // the mark-read and the first claim.
    tap(child(layer, "btn_getreward"));
    EXPECT_EQ(requestCount(), 2u);
    EXPECT_TRUE(layer->claimInFlight());
    answerJson({{"code", 200}});
    EXPECT_EQ(rewardPopUp(), (eng::Value{{"type", 2}, {"idx", 1}, {"count", 500}}));
    EXPECT_EQ(sentNames(), std::vector<std::string>{"UPDATE_MAIL_LIST"});
    // After a claim the notice has no record, so the mailbox fetches the whole list again instead
    // of marking one row.
    EXPECT_TRUE(sent[0].data.is_null());
    step(0.1);
    EXPECT_EQ(onScene<MailDetailsLayer>(), nullptr);
}

TEST_F(Details, ARefusedClaimSaysItWasClaimedAndKeepsTheButton) {
    auto* layer = openMail(rewardMail());
    answerJson({{"code", 200}});
    step(0.5);
    sent.clear();
    const std::pair<const char*, const char*> cases[] = {
        {R"({"code": 501})", "奖励已领取!"}, {"", "http返回登录参数错误！"}, {nullptr, "获取服务器地址失败!"}};
    // All three failures go through the same window. Each tap after the first sends a request only
    // because the failure before it cleared the in-flight flag, so a flag left set would fail the
    // next round.
    for (auto [body, toast] : cases) {
        tap(child(layer, "btn_getreward"));
        if (body) answer(200, body);
        else failNewest();
        EXPECT_EQ(toasts().back(), toast);
        EXPECT_FALSE(layer->claimInFlight());
    }
    step(0.1);
    // A failed claim leaves the window and its button in place for another try, with no pop-up and
    // no notice to the mailbox.
    EXPECT_EQ(onScene<MailDetailsLayer>(), layer);
    EXPECT_TRUE(child(layer, "btn_getreward")->isVisible());
    EXPECT_TRUE(rewardPopUp().is_null());
    EXPECT_TRUE(sent.empty());
}

TEST_F(Details, TheRewardPopUpClosesTheDetailsAndReloadsTheList) {
    auto* details = openMail(rewardMail());
    answerJson({{"code", 200}});
    sent.clear();
    // The pop-up is opened on top of the details, so that its button can be seen to close both
    // windows.
    auto* popUp = open<MailRewardLayer>("hall/layer/MailRewardLayer", rewardMail());
    ASSERT_NE(popUp, nullptr);
    eng::Node* node = nullptr;
    for (const auto& c : popUp->_panel_content->getChildren())
        if (c->getName() == "MailRewardNode") node = c.get();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getPosition(), (eng::Vec2{568, 336}));
    // The display is the reverse of the one in the details: the amount is a text with an X and the
    // goods name is shown, while the digit atlas is hidden.
    EXPECT_EQ(dynamic_cast<eng::Text*>(node->getChildByName("txt_goods_number"))->getString(), "X500");
    EXPECT_EQ(dynamic_cast<eng::Text*>(node->getChildByName("txt_goods_name"))->getString(), "钻石");
    EXPECT_FALSE(node->getChildByName("atlas_goods_num")->isVisible());
    step(0.5);
    tap(popUp->_panel_content->getChildByName("btn_getreward"));
    // The order is part of the check: the details are told to close before the mailbox is told to
    // reload.
    EXPECT_EQ(sentNames(), (std::vector<std::string>{"CLOSE_MAIL_DETAILS", "UPDATE_MAIL_LIST"}));
    step(0.1);
    EXPECT_EQ(onScene<MailDetailsLayer>(), nullptr);
    EXPECT_EQ(onScene<MailRewardLayer>(), nullptr);
    (void)details;
}
