// The hall scenes walked by the scripted driver against the stand-in program: logged in through
// the hall waiting layer over real HTTP and TCP on loopback, then the lobby with its banners,
// balances and marquee pushed by the hall server, the Back-key lock on the manual clock, the
// clipboard join, the DDS download and its game, and the gold-coin rooms with a quick join
// through a test pack's wait layer. Screenshots go to <build>/gallery as "<module>@<state>.png".
#include "client/app/manager/DataManager.h"
#include "client/common/layer/LoadAndSocketLayer.h"
#include "client/common/node/MsgTipsNode.h"
#include "client/common/node/ScrollMsgNode.h"
#include "client/hall/GoldTimesScene.h"
#include "client/hall/HallScene.h"
#include "client/hall/control/ScrollImageControl.h"
#include "client/hall/node/GoldTimesItemNode.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "tests/integration/LobbyDriver.h"

namespace {

class HallDriver : public lobbydriver::Fixture {};

}  // namespace

TEST_F(HallDriver, TheLobbyWithItsBannersBalancesMarqueeAndBackKey) {
    auto* lobby = enterLobby();
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(walk("wait node_activity/checkBox_3 10\n"
                   "advance 1\n"
                   "expect-text txt_userName 本地玩家\n"
                   "expect-text txt_gold 52000\n"
                   "shot hall.HallScene@lobby.png\n"),
              "");
    // The carousel: three pages of the stand-in's banners, their pictures from its web server,
    // turning every 6 s (the longest banner time) on the manual clock.
    auto carousel = lobby->carousel();
    ASSERT_EQ(carousel->totalPage(), 3);
    EXPECT_FALSE(dynamic_cast<eng::CheckBox*>(lobby->getResourceNode()->findByPath("checkBox_4"))->isVisible());
    EXPECT_EQ(asked("/hallimg/banner_gold.png").size(), 1u);
    EXPECT_EQ(carousel->idx(), 1);
    EXPECT_EQ(walk("advance 6.2\nshot hall.HallScene@carousel-second-page.png\n"), "");
    EXPECT_EQ(carousel->idx(), 2);
    EXPECT_EQ(walk("advance 12\n"), "");
    EXPECT_EQ(carousel->idx(), 1);

    // Balances and the marquee pushed by the hall server.
    hall.control(
        "tcp/push?message=ResNotifySelfDataChange",
        R"({"accountInfo": {"uid": 10001, "counts": [{"type": 1001, "count": 88888}, {"type": 1002, "count": 66}]}})");
    ASSERT_TRUE(pump([] { return DataManager::Instance().getMySelf()->getGold() == 88888; }));
    EXPECT_EQ(walk("advance 0.2\nexpect-text txt_gold 88888\nexpect-text txt_roomCard 66\n"), "");
    hall.control("tcp/push?message=ResNotifyBroadPlatMarquee", R"({"msg": "第一条推送", "count": 3})");
    hall.control("tcp/push?message=ResNotifyBroadPlatMarquee", R"({"msg": "第二条推送", "count": 2})");
    auto* marquee = dynamic_cast<ScrollMsgNode*>(UiManager::Instance()._scrollMsgNode.get());
    ASSERT_TRUE(pump([&] {
        return marquee && !marquee->list()._msgTable.empty() && marquee->list()._msgTable[0].msg == "第二条推送";
    }));
    EXPECT_EQ(marquee->list()._msgTable.size(), 1u);
    EXPECT_EQ(walk("advance 2\nshot hall.HallScene@marquee.png\n"), "");

    // The Back key asks to log out, then rests for 10 s whatever the answer.
    EXPECT_EQ(
        walk("back\nadvance 0.5\nwait AlertLayer/btn_no 2\ntap AlertLayer/btn_no\nadvance 0.5\nback\nadvance 0.5\n"),
        "");
    EXPECT_EQ(runningAlert(), "");
    EXPECT_EQ(walk("advance 9.2\nback\nadvance 0.5\n"), "");
    EXPECT_EQ(runningAlert(), "你确定注销吗？");
}

TEST_F(HallDriver, AClipboardRoomOfSixDigitsIsJoinedOthersAreNot) {
    enterLobby();
    EXPECT_EQ(walk("advance 1\n"), "");
    Utils::utils::sendCustomEvt(CMD::SYSTEM::GET_SYSTEM_COPY, eng::Value{{"value", "房间号:1e+05 快来"}});
    Utils::utils::sendCustomEvt(CMD::SYSTEM::GET_SYSTEM_COPY, eng::Value{{"value", "房间号: 12345"}});
    EXPECT_EQ(runningAlert(), "");
    Utils::utils::sendCustomEvt(CMD::SYSTEM::GET_SYSTEM_COPY, eng::Value{{"value", "亲友圈 房间号:123456 三缺一"}});
    EXPECT_EQ(runningAlert(), "是否直接加入房间:123456?");
    EXPECT_EQ(walk("advance 0.5\nshot hall.HallScene@clipboard-join.png\ntap AlertLayer/btn_yes\nadvance 0.3\n"), "");
    ASSERT_TRUE(pump([&] { return !asked("REQ_JOIN_LOGIC_GAMEROOM").empty(); }));
    const auto joins = asked("REQ_JOIN_LOGIC_GAMEROOM");
    ASSERT_EQ(joins.size(), 1u);
    EXPECT_EQ(values::asInteger(joins[0]["roomId"]), 123456);
}

TEST_F(HallDriver, TheDownloadQuestionThenTheDdsGame) {
    auto* lobby = enterLobby();
    EXPECT_EQ(walk("advance 1\ntap btn_dds\nadvance 0.5\nexpect-text AlertLayer/txt_msg 未安装游戏，是否确定下载？\n"
                   "shot hall.HallScene@download-question.png\ntap AlertLayer/btn_yes\n"),
              "");
    // The download installs the pack and reports its finish; the lobby then opens the DDS wait
    // layer of the pack, which asks the hall server for a quick game (the stand-in has no table).
    ASSERT_TRUE(pump([&] { return !asked("REQ_QUICK_JOIN_GAMEROOM").empty(); }));
    EXPECT_FALSE(lobby->cachedInfo().has_value());
    const eng::Value join = asked("REQ_QUICK_JOIN_GAMEROOM")[0];
    EXPECT_EQ(values::asInteger(join["gameId"]), gameConfig::gameId::DDS);
    EXPECT_EQ(values::asInteger(join["roomType"]), gameConfig::gameType::GOLD);
    EXPECT_EQ(values::asInteger(join["timesType"]), 1);
    ASSERT_TRUE(pump([&] { return view<MsgTipsNode>() != nullptr; }));
    EXPECT_EQ(dynamic_cast<eng::Text*>(view<MsgTipsNode>()->findDescendantByName("txt_msg"))->getString(),
              "本地服务没有可用的牌桌");
    EXPECT_EQ(walk("advance 0.3\nshot hall.HallScene@dds-refused.png\n"), "");
}

TEST_F(HallDriver, GoldRoomsQuickJoinThroughTheGamesWaitLayerAndBack) {
    enterLobby();
    EXPECT_EQ(walk("advance 1\ntap btn_enter_gold\nadvance 1\nwait sv_roomlist 5\n"), "");
    auto* rooms = view<GoldTimesScene>();
    ASSERT_NE(rooms, nullptr);
    ASSERT_TRUE(pump([&] { return rooms->roomList()->getChildrenCount() == 6; }));
    EXPECT_EQ(walk("advance 1\nshot hall.GoldTimesScene@levels.png\n"), "");
    const auto details = asked("REQ_GET_GAMEZONE_DETAIL");
    ASSERT_FALSE(details.empty());
    EXPECT_EQ(values::asInteger(details.back()["gameId"]), gameConfig::gameId::TLY);

    // The fourth play way, then the level card of level 3 (the stand-in sent the levels unsorted).
    tapNode(rooms->wayBoxes().at(3));
    EXPECT_EQ(rooms->playKey(), 4);
    GoldTimesItemNode* third = nullptr;
    for (const auto& c : rooms->roomList()->getChildren())
        if (auto* card = dynamic_cast<GoldTimesItemNode*>(c.get()); card && card->_info["timesType"] == 3) third = card;
    ASSERT_NE(third, nullptr);
    tapNode(third->getResourceNode()->findByPath("btn_join"));
    auto* wait = view<LoadAndSocketLayer>();  // the pack's wait layer, before any frame
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(wait->mode(), WaitMode::QuickGold);
    EXPECT_EQ(wait->waitInfo().playKey, 4);
    EXPECT_EQ(dynamic_cast<eng::Text*>(wait->findDescendantByName("txt_msg"))->getString(),
              "正在匹配房间,祝您好运连连");
    EXPECT_EQ(walk("shot hall.GoldTimesScene@matching.png\n"), "");
    ASSERT_TRUE(pump([&] { return !asked("REQ_QUICK_JOIN_GAMEROOM").empty(); }));
    const eng::Value join = asked("REQ_QUICK_JOIN_GAMEROOM")[0];
    EXPECT_EQ(join["pipeiParam"], "8847_playKey_4");
    EXPECT_EQ(values::asInteger(join["timesType"]), 3);
    EXPECT_EQ(values::asInteger(join["roomType"]), gameConfig::gameType::GOLD);
    // The stand-in has no table: the wait layer closes with its text, the rooms stay.
    ASSERT_TRUE(pump([&] { return view<LoadAndSocketLayer>() == nullptr; }));

    EXPECT_EQ(walk("advance 0.5\ntap btn_back\nadvance 1\nwait btn_enter_gold 5\n"), "");
    EXPECT_NE(view<HallScene>(), nullptr);
}
