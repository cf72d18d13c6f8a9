// What the hall windows decide, without a scene: the requests they build, the rows and texts they
// show, and the rules of their forms.
#include "client/hall/layer/ApplyExtensionLayer.h"
#include "client/hall/layer/BecomeDLLayer.h"
#include "client/hall/layer/BindingCodeLayer.h"
#include "client/hall/layer/BindingPhoneLayer.h"
#include "client/hall/layer/NewRankLayer.h"
#include "client/hall/layer/RankLayer.h"
#include "client/hall/layer/RecordMoreLayer.h"
#include "client/hall/layer/ReportLayer.h"
#include "client/hall/layer/ScrollImageLayer.h"
#include "client/hall/layer/ShareLayer.h"
#include "client/hall/layer/UserInfoLayer.h"
#include "client/rcs/DataUtils.h"
#include "tests/unit/hall/layer/HallConfigFixture.h"

namespace {

using hallcfg::at;
// Each test here runs after hallcfg::Fixture has reset the game configuration, pointed it at
// hall.test:8080 and set the own player's uid. The decision functions read both from global state,
// which is why few calls below pass them in. The literal 10086 in the expected addresses is that
// uid, so the literals and rewardstest::UID must change together.
class Decisions : public hallcfg::Fixture {};

// --- Profile and bindings -------------------------------------------------------------------

TEST_F(Decisions, TheProfileParameterAndWhoseProfileItIs) {
    // A missing parameter means the own player, and a bare id is wrapped as userId. An object
    // passes with its userId untouched, so the text "10086" stays text and is not turned into a
    // number.
    EXPECT_EQ(userinfo::completeParam(nullptr, 10086), (eng::Value{{"userId", 10086}}));
    EXPECT_EQ(userinfo::completeParam(10002, 10086), (eng::Value{{"userId", 10002}}));
    EXPECT_EQ(userinfo::completeParam({{"userId", "10086"}, {"httpData", 1}}, 10086)["userId"], "10086");
    // Ids are compared by value across types: the text "10086" matches the number 10086. Two nulls
    // would be equal as plain values, yet they must not make a profile the player's own, or a
    // record without an id would be treated as such.
    EXPECT_TRUE(userinfo::isOwn("10086", 10086));
    EXPECT_FALSE(userinfo::isOwn(10002, 10086));
    EXPECT_FALSE(userinfo::isOwn(nullptr, nullptr));
}

TEST_F(Decisions, TheProfileRecordAsShown) {
    struct Case {
        const char* nick;
        const char* name;
    };
    // The limit counts characters, not UTF-8 bytes. Six Chinese characters take 18 bytes and stay
    // whole; the seventh is replaced by the three dots.
    const Case names[] = {
        {"一二三四五六", "昵称：一二三四五六"}, {"一二三四五六七", "昵称：一二三四五六..."}, {"", "昵称："}};
    for (const auto& c : names) EXPECT_EQ(userinfo::profileOf({{"nick", c.nick}}, true).name, c.name);

    // The phone "0" stands for no bound phone: the number is hidden, and the bind control appears
    // only when the second argument says the profile is the player's own. An empty signature falls
    // back to the default text.
    auto unbound = userinfo::profileOf({{"id", 10086}, {"phone", "0"}, {"sign", ""}}, true);
    EXPECT_EQ(unbound.id, "ID：10086");
    EXPECT_FALSE(unbound.phoneShown);
    EXPECT_TRUE(unbound.bindShown);
    EXPECT_EQ(unbound.sign, userinfo::DEFAULT_SIGN);
    EXPECT_FALSE(userinfo::profileOf({{"phone", "0"}}, false).bindShown);  // another player's
    // The number does not fit 32 bits, hence the LL suffix. It has to come out as all eleven
    // digits, whereas the phone in the record above is text; both forms are accepted.
    auto bound = userinfo::profileOf({{"phone", 13800000002LL}, {"sign", "今天也要赢"}}, true);
    EXPECT_TRUE(bound.phoneShown);
    EXPECT_EQ(bound.phone, "13800000002");
    EXPECT_FALSE(bound.bindShown);
    EXPECT_EQ(bound.sign, "今天也要赢");

    EXPECT_EQ(userinfo::profileUrl(10002), at("getUserInfo?playerId=10002"));
    EXPECT_EQ(userinfo::phoneNumberUrl(), at("getPlayerPhoneNumber?userId=10086"));
    // The signature is free text, so it is percent-encoded: the blank becomes %20 and "&" becomes
    // %26. Unencoded, the "&" would end the sign value and begin another parameter.
    EXPECT_EQ(userinfo::changeSignUrl(10086, "a b&c"), at("changeSign?playerId=10086&sign=a%20b%26c"));
}

TEST_F(Decisions, AnInvitationCodeIsSentOnlyAsDigits) {
    // The first argument picks the request: 1 sends the text as icode, 2 sends it as otherId to a
    // different endpoint.
    EXPECT_EQ(bindingcode::bindingUrl(1, "123"), at("bindInviteCode?uid=10086&icode=123"));
    EXPECT_EQ(bindingcode::bindingUrl(2, "10002"), at("bindingUser?uid=10086&otherId=10002"));
    // Anything but plain digits gives no address at all, so there is nothing to send. " 12",
    // "1e+3" and "-5" matter most here, since common number parsers would accept them.
    for (const char* bad : {"", "12a", " 12", "1e+3", "-5"})
        EXPECT_EQ(bindingcode::bindingUrl(1, bad), std::nullopt) << bad;

    // An empty body has its own toast, code 200 closes the window, and another code shows the
    // server's msg and leaves the window open. ASSERT-free use of -> relies on each of these
    // replies giving an outcome.
    EXPECT_EQ(bindingcode::replyOutcome("")->toast, "http返回登录参数错误！");
    EXPECT_TRUE(bindingcode::replyOutcome(R"({"code":200})")->closes);
    auto refused = bindingcode::replyOutcome(R"({"code":500,"msg":"邀请码不存在"})");
    EXPECT_EQ(refused->toast, "邀请码不存在");
    EXPECT_FALSE(refused->closes);
    EXPECT_EQ(bindingcode::replyOutcome("<html>"), std::nullopt);  // ignored
}

TEST_F(Decisions, PhoneBindingRequestsAndCountdown) {
    EXPECT_EQ(bindingphone::sendCodeUrl("13800000000"), at("getPhoneCode?playerId=10086&phone=13800000000"));
    // The first argument selects the endpoint while the parameters stay the same, including a
    // password that is present but empty. The typed code is encoded too, so "12&3" is sent as
    // 12%263.
    EXPECT_EQ(bindingphone::bindingUrl(1, "13800000000", "12&3"),
              at("bindingPhone?playerId=10086&phone=13800000000&validateCode=12%263&password="));
    EXPECT_EQ(bindingphone::bindingUrl(2, "13800000000", "123"),
              at("changeBankPwd?playerId=10086&phone=13800000000&validateCode=123&password="));
    // The argument counts up while the text counts down, as 61 minus the argument: 1 gives 60 and
    // 59 gives 2. At 60 the text is already empty, so a "(1)" is not shown.
    EXPECT_EQ(bindingphone::countdownText(1), "(60)");
    EXPECT_EQ(bindingphone::countdownText(59), "(2)");
    EXPECT_EQ(bindingphone::countdownText(60), "");
}

// --- Activity centre ------------------------------------------------------------------------

TEST_F(Decisions, ActivityCentreDefaultsTabsAndRequests) {
    // Without options the window falls back to page 2, announcement tab 1 and activity tab 3, with
    // no binding page asked for.
    auto none = scrollimage::readOptions(nullptr);
    EXPECT_EQ(none.page, 2);
    EXPECT_EQ(none.gonggao, 1);
    EXPECT_EQ(none.huodong, 3);
    EXPECT_FALSE(none.bindPhone);
    // The flags need a JSON boolean: bBindPhoneFlag is true and counts, while bBindIDCardFlag
    // holds the text "true" and does not.
    auto follow = scrollimage::readOptions(
        {{"default_page", 1}, {"default_gonggao", 5}, {"bBindPhoneFlag", true}, {"bBindIDCardFlag", "true"}});
    EXPECT_EQ(follow.page, 1);
    EXPECT_EQ(follow.gonggao, 5);
    EXPECT_TRUE(follow.bindPhone);
    EXPECT_FALSE(follow.bindIdCard);  // only true counts

    // The tab number is the one that ends the control's name, with one digit or several. A name
    // that ends without a number gives nullopt rather than 0, which could be mistaken for a tab.
    EXPECT_EQ(scrollimage::tabNumber("check_page_2"), 2);
    EXPECT_EQ(scrollimage::tabNumber("check_type_12"), 12);
    EXPECT_EQ(scrollimage::tabNumber("check_type"), std::nullopt);

    // The same count as in bindingphone, 61 minus the argument and empty from 60, but with its own
    // wording around the number.
    EXPECT_EQ(scrollimage::countdownText(1), "已发送(60)s");
    EXPECT_EQ(scrollimage::countdownText(59), "已发送(2)s");
    EXPECT_EQ(scrollimage::countdownText(60), "");

    // A typed "&" stays inside its value.
    EXPECT_EQ(scrollimage::bindPhoneUrl("13900000000", "12&x=1"),
              at("bindingPhone?playerId=10086&phone=13900000000&validateCode=12%26x%3D1&password="));
    // Both fields are encoded as UTF-8 bytes, so each of the two Chinese characters becomes three
    // %XX groups. The number is not checked here: letters and a blank go through.
    EXPECT_EQ(scrollimage::idCardUrl("43xx 01", "张三"),
              at("binding_id_card?playerId=10086&number=43xx%2001&name=%E5%BC%A0%E4%B8%89"));
}

// --- Share rewards --------------------------------------------------------------------------

TEST_F(Decisions, SharesGoWhereTheirSceneAndCodeSay) {
    // The expected addresses and title are read from the configuration, so the test checks which
    // entry is chosen and not what it contains.
    const auto& share = gameConfig::gameConfig().share;
    const std::string plain = share.at("shareUrl"), coded = share.at("shareUrlCode"), title = share.at("gameName");
    using Kind = hallshare::ShareCall::Kind;
    // With code 0 the plain address is used. In scene 1 the text becomes the title and the
    // description stays empty; scene 2 below moves the text to the description and uses the game
    // name as title.
    auto friendLink = hallshare::shareCall(nullptr, 1, 0, "文案");
    EXPECT_EQ(friendLink.kind, Kind::WechatLink);
    EXPECT_EQ(friendLink.path, plain);
    EXPECT_EQ(friendLink.title, "文案");
    EXPECT_EQ(friendLink.description, "");
    EXPECT_EQ(friendLink.scene, 1);
    // A code other than 0 switches to the coded address and appends the code, then the own uid,
    // separated by a comma: 123 gives "?playerid=123,10086".
    auto zone = hallshare::shareCall(nullptr, 2, 123, "文案");
    EXPECT_EQ(zone.path, coded + "?playerid=123,10086");
    EXPECT_EQ(zone.title, title);
    EXPECT_EQ(zone.description, "文案");
    EXPECT_EQ(zone.scene, 2);
    // The text "0" counts as no code, just like the number. Scene 3 changes the kind of call, not
    // only the scene value.
    auto xianliao = hallshare::shareCall(nullptr, 3, "0", "文案");
    EXPECT_EQ(xianliao.kind, Kind::XianliaoLink);
    EXPECT_EQ(xianliao.path, plain);
    EXPECT_EQ(xianliao.title, title);
    // A parameter of type 3 with a path turns the call into a picture share: the path is the file
    // itself, and the configured addresses play no part.
    auto picture = hallshare::shareCall({{"type", 3}, {"path", "/tmp/shot.png"}}, 2, 0, "文案");
    EXPECT_EQ(picture.kind, Kind::Picture);
    EXPECT_EQ(picture.path, "/tmp/shot.png");
    EXPECT_EQ(picture.scene, 2);
}

TEST_F(Decisions, TheRewardPopUpComesFromTheLastEntry) {
    // Two rewards are listed but only the last is shown: rewardType 1002 becomes type 2, and its
    // num 2 becomes the count. The 100 of the first entry is dropped.
    EXPECT_EQ(hallshare::rewardPopUp(
                  {{"reward", {{{"rewardType", 1001}, {"num", 100}}, {{"rewardType", 1002}, {"num", 2}}}}}),
              (eng::Value{{"type", 2}, {"idx", 1}, {"count", 2}}));
    // A rewardType sent as text is accepted as well: "1001" becomes type 1.
    EXPECT_EQ(hallshare::rewardPopUp({{"reward", {{{"rewardType", "1001"}, {"num", 100}}}}}),
              (eng::Value{{"type", 1}, {"idx", 1}, {"count", 100}}));
    // An empty reward list and a reply without one both give no pop-up, so taking the last entry
    // must be guarded against an empty list.
    EXPECT_EQ(hallshare::rewardPopUp({{"reward", eng::Value::array()}}), std::nullopt);
    EXPECT_EQ(hallshare::rewardPopUp({{"code", 200}}), std::nullopt);
    EXPECT_EQ(hallshare::countText({{"shareCount", 2}, {"limitCount", 5}}), "可领取奖励次数 2/5");
    // The vectors are compared in order, so the share count request has to come before the share
    // log request.
    EXPECT_EQ(hallshare::dataUrls(),
              (std::vector<std::string>{at("getShareNumInfo?playerId=10086"), at("getShareLogs?playerId=10086")}));
}

// --- Rankings -------------------------------------------------------------------------------

TEST_F(Decisions, WeeklyRankingReplies) {
    // The two replies are told apart by position: the rows come from thisWeek in the first, the
    // picture from img in the second. Missing replies still give an array and an empty address, so
    // callers can loop without a check.
    eng::Value replies = eng::Value::array({{{"thisWeek", {{{"number", 1}}}}}, {{"img", "http://x/win.png"}}});
    EXPECT_EQ(newrank::weekRows(replies).size(), 1u);
    EXPECT_EQ(newrank::pictureUrl(replies), "http://x/win.png");
    EXPECT_TRUE(newrank::weekRows(nullptr).is_array());
    EXPECT_EQ(newrank::pictureUrl(eng::Value::array()), "");
}

TEST_F(Decisions, RankPanelCellsAndItsToggle) {
    // The last argument is the row's position from 0 and is shown as a rank from 1, so 0 gives "1"
    // and 4 gives "5". The tab decides which fields of the record are read for the name and the
    // count.
    auto club = rankpanel::cellOf(rankpanel::Tab::Club, {{"club_name", "岳阳麻将之家"}, {"liveness", 980}}, 0);
    EXPECT_EQ(club.index, "1");
    EXPECT_EQ(club.name, "岳阳麻将之家");
    EXPECT_EQ(club.count, "980");
    // The eight characters of the nickname are cut to six with no dots, unlike the name on the
    // profile.
    auto player = rankpanel::cellOf(rankpanel::Tab::Player,
                                    {{"nickname", "一二三四五六七八"}, {"big_winner_times", 42}}, 4);
    EXPECT_EQ(player.index, "5");
    EXPECT_EQ(player.name, "一二三四五六");
    EXPECT_EQ(player.count, "42");

    using T = rankpanel::Toggle;
    // Only a panel at rest has an animation to play, the one that leads to the opposite state.
    // While it is moving the answer is nullopt, so a tap then cannot start a second animation.
    EXPECT_EQ(rankpanel::toggleAnimation(T::Out), "in");
    EXPECT_EQ(rankpanel::toggleAnimation(T::In), "out");
    EXPECT_EQ(rankpanel::toggleAnimation(T::MovingIn), std::nullopt);
    EXPECT_EQ(rankpanel::toggleAnimation(T::MovingOut), std::nullopt);
}

// --- Records and reports --------------------------------------------------------------------

TEST_F(Decisions, RoundsAreSortedHighestScoreFirstAndShownWithSigns) {
    const std::int64_t when = 1714530000000;
    // The scores are given as -10, 30, -20 on purpose: neither the given order nor its reverse is
    // the expected one, so the checks below fail if the sorting is lost.
    EventData payload{eng::Value{{"data",
                                  {{{"gameId", 8857},
                                    {"roomId", 123456},
                                    {"recordTime", when},
                                    {"times", 1},
                                    {"personScores",
                                     {{{"nick", "乙"}, {"winScore", -10}},
                                      {{"nick", "一二三四五六七"}, {"winScore", 30}},
                                      {{"nick", "丙"}, {"winScore", -20}}}}}}}}};
    // After sorting, the scores read 30, -10, -20. The size checks are ASSERTs because the lines
    // after them index into the vectors.
    auto rounds = recordmore::sortedRounds(payload);
    ASSERT_EQ(rounds.size(), 1u);
    auto r = recordmore::roundOf(rounds[0], 0);
    ASSERT_EQ(r.scores.size(), 3u);
    EXPECT_EQ(r.scores[0].text, "+30");
    EXPECT_EQ(r.scores[0].name, "一二三四五六");
    EXPECT_TRUE(r.scores[0].win);
    EXPECT_EQ(r.scores[1].text, "-10");
    EXPECT_FALSE(r.scores[1].win);
    EXPECT_EQ(r.scores[2].text, "-20");
    EXPECT_EQ(r.idx, "1");
    EXPECT_EQ(r.icon, "club/image/record/img_8857.png");
    EXPECT_EQ(r.roomId, "房间：123456");
    const std::string dated = Utils::dataUtils::timeToDateStr(when);  // "Y-m-d  H:M"
    // The date fills the first ten characters and two blanks follow, so the time begins at
    // position 12. The expected text comes from the same formatter, which keeps the test
    // independent of the machine's time zone.
    EXPECT_EQ(r.time, dated.substr(0, 10) + "\n" + dated.substr(12));
    EXPECT_TRUE(r.replayable);
    // Zero is written with a plus sign: only a negative score goes without one.
    EXPECT_EQ(recordmore::roundOf({{"personScores", {{{"winScore", 0}}}}}, 0).scores[0].text, "+0");

    // An event that carries no data gives an empty list, so opening the window without a payload
    // is a valid case.
    EXPECT_TRUE(recordmore::sortedRounds(EventData{}).empty());
    EXPECT_FALSE(recordmore::isReplayable(gameConfig::gameId::ZJH));
    EXPECT_TRUE(recordmore::isReplayable("8848"));
}

TEST_F(Decisions, AReplayLoadsTheReplaySceneOrAsksForTheDownload) {
    // The second argument of replayOf says whether the game can be loaded now. If so, load holds
    // the parameters of the replay scene; if not, download names the game to fetch.
    eng::Value data{{"gameId", gameConfig::gameId::YYMJ}, {"roomId", 123456}, {"times", 2}, {"club", {{"clubId", 12}}}};
    auto replay = recordmore::replayOf(data, true);
    ASSERT_TRUE(replay.load);
    const auto& p = *replay.load;
    EXPECT_EQ(p["roomId"], 123456);
    EXPECT_EQ(p["times"], 2);
    EXPECT_EQ(p["socketId"], gameConfig::gameId::YYMJ);
    EXPECT_EQ(p["socketType"], 1);
    // The loader is the configured one with its package name switched to the replay scene. That
    // must happen on a copy: a change to the shared entry would make every later normal start of
    // the game open the replay.
    EXPECT_EQ(p["loadConfig"]["scene"]["packageName"], "yymj/RemarkScene");
    // The configured loader keeps entering the game itself.
    EXPECT_EQ(gameConfig::gameConfig().entry(gameConfig::gameId::YYMJ, 1)->loader["scene"]["packageName"],
              "yymj/GameScene");

    // The same record without the game present: load stays empty, and download carries the game's
    // id.
    auto missing = recordmore::replayOf(data, false);
    EXPECT_FALSE(missing.load);
    EXPECT_EQ(missing.download, gameConfig::gameId::YYMJ);
    EXPECT_FALSE(recordmore::replayOf({{"gameId", gameConfig::gameId::ZJH}}, true).load);  // no entry
}

TEST_F(Decisions, ReportSearchListAndReasonRules) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> id;
    };
    // An id is plain digits from 0 to 999999, which the pair 999999 and 1000000 pins down. A sign,
    // a blank, an exponent or an empty text gives nullopt, so 0 remains a real id and not a
    // failure value.
    const Case ids[] = {
        {"abc", std::nullopt}, {"-1", std::nullopt},   {"1000000", std::nullopt}, {"999999", 999999}, {"0", 0},
        {" 12", std::nullopt}, {"1e+3", std::nullopt}, {"", std::nullopt}};
    for (const auto& c : ids) EXPECT_EQ(report::searchId(c.text), c.id) << c.text;
    EXPECT_EQ(report::notFoundTip(998988), "很抱歉\n未找到 ID: 998988 的玩家");

    // The rows are ordered by times, lowest first, and compared as numbers: 3, "7", 12. Compared
    // as text, 12 would come first.
    auto sorted = report::sortedRows(
        {{{"id", 1}, {"times", 12}}, {{"id", 2}, {"times", 3}}, {{"id", 3}, {"times", "7"}}});
    EXPECT_EQ(sorted[0]["id"], 2);
    EXPECT_EQ(sorted[1]["id"], 3);
    EXPECT_EQ(sorted[2]["id"], 1);
    auto item = report::itemOf({{"id", 10003}, {"nick", "爱打牌的小王同学"}, {"times", 12}});
    EXPECT_EQ(item.name, "爱打牌的小王");
    EXPECT_EQ(item.id, "ID:10003");
    EXPECT_EQ(item.times, "曝光度:12");

    EXPECT_EQ(report::reportUrl(10003, "打牌 作弊&"),
              at("reportPlayer?reportId=10003&uid=10086&reason=%E6%89%93%E7%89%8C%20%E4%BD%9C%E5%BC%8A%26"));
    // A readable refusal shows the server's msg; an unreadable body falls back to the text passed
    // in. failureToast has no such fallback and gives nullopt for an empty body.
    EXPECT_EQ(report::refusalToast(R"({"code":500,"msg":"太频繁"})", "请求数据失败"), "太频繁");
    EXPECT_EQ(report::refusalToast("<html>", "请求数据失败"), "请求数据失败");
    EXPECT_EQ(report::failureToast(R"({"msg":"服务器维护"})"), "服务器维护");
    EXPECT_EQ(report::failureToast(""), std::nullopt);
}

// --- Agents and support ---------------------------------------------------------------------

TEST_F(Decisions, ApplicationFormsCheckInOrder) {
    struct Case {
        const char* phone;
        const char* name;
        std::optional<std::string> toast;
    };
    // In the phone rows the second digit decides: 16800000000 passes and 12800000000 does not. A
    // letter in that place is refused with the same toast.
    const Case cases[] = {
        {"123", "", "请输入真实姓名"},             // the name first, whatever the phone
        {"13800000000", "   ", "请输入真实姓名"},  // blanks are no name
        {" 16800000000 ", "张三", std::nullopt},   // trimmed; 6 passes here
        {"1a800000000", "张三", "请输入合法的手机号码"},
        {"12800000000", "张三", "请输入合法的手机号码"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phone);
        auto checked = applyext::checkStringFormat(c.phone, c.name, " 想推广 ");
        EXPECT_EQ(checked.toast, c.toast);
        // The trimmed values are compared only for a form that passes. They are written for the
        // single passing row, so another valid row would need its own expected phone and reason.
        if (!c.toast) {
            EXPECT_EQ(checked.phone, "16800000000");
            EXPECT_EQ(checked.reason, "想推广");
        }
    }
    EXPECT_EQ(
        applyext::applyUrl("16800000000", "张三", "想 推广"),
        at("applyExtension?uid=10086&phone=16800000000&reason=%E6%83%B3%20%E6%8E%A8%E5%B9%BF&name=%E5%BC%A0%E4%B8%89"));

    // The agent form refuses only empty fields; a phone of letters is sent.
    EXPECT_FALSE(becomedl::complete({"张三", "", "wx", "理由"}));
    EXPECT_TRUE(becomedl::complete({"张三", "abc", "wx", "理由"}));
    // The fields go into the address in the order of the braces. A blank phone stops the form
    // above, yet "abc" is sent as it stands.
    EXPECT_EQ(becomedl::applyUrl({"张三", "abc", "wx&1", "理由"}),
              at("become_dl?playerId=10086&realName=%E5%BC%A0%E4%B8%89&phone=abc&wechatorqq=wx%261&applyReason=%E7%90%"
                 "86%E7%94%B1"));
}

}  // namespace
