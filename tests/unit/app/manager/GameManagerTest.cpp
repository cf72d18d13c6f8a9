/*
 * Checks the game registry, the installed-pack list, the socket map and the room tables behind
 * GameManager. Whether a game is installed is decided from the JSON list under strUpdateList in
 * UserDefault, which the tests rewrite to add or lose packs. Since both the manager and
 * UserDefault outlive a test, the fixture runs initManager() and stores the initial list before
 * each one.
 */
#include "client/app/manager/GameManager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "client/app/models/gameConfig.h"
#include "client/common/other/PbSocket.h"
#include "client/config.h"
#include "engine/platform/UserDefault.h"

namespace gid = gameConfig::gameId;

namespace {

// The form in which the manager reads the list: a JSON array of folder names. The order of
// INIT_PACK is kept, since isGameExit() answers with a position in it.
std::string initPackList() {
    eng::Value list = eng::Value::array();
    for (auto f : config::INIT_PACK) list.push_back(std::string(f));
    return list.dump();
}

class GameManagerTest : public ::testing::Test {
protected:
    GameManager& gm = GameManager::Instance();
    void SetUp() override {
        gm.initManager();
        eng::UserDefault::instance().setStringForKey("strUpdateList", initPackList());
    }
};

TEST_F(GameManagerTest, RegistryHoldsTheSeventeenGames) {
    struct Row {
        eng::Value id;
        const char* name;
        const char* package;
    };
    // Two ids can share a name, as TLY and TLYZONE do, but each has a package of its own.
    const std::vector<Row> rows = {
        {999998, "比赛场", "match"},
        {999999, "俱乐部", "club"},
        {gid::TLY, "Tessaly", "tessaly"},
        {gid::TLYZONE, "Tessaly", "zaroderozuz"},
        {gid::DDS, "动物园", "dds"},
        {gid::PDK, "跑得快", "pdk"},
        {gid::XUE_ZHAN_MJ, "四川麻将", "scmj"},
        {gid::FIGHT_THE_LANDLORD, "斗地主", "landlords"},
        {gid::YAO_DI_REN, "幺地人", "yaodiren"},
        {gid::RC_MAJIANG, "荣昌麻将", "rcmj"},
        {gid::YYMJ, "酉阳麻将", "yymj"},
        {gid::YYHZ, "酉阳红中", "yyhz"},
        {gid::DDH, "倒倒胡", "ddh"},
        {gid::GZ, "拱猪", "gz"},
        {gid::FIGHT14, "斗十四", "fight14"},
        {gid::GAMJ, "广安麻将", "gamj"},
        {gid::PSDSSC, "彭水斗十四", "psdss"},
    };
    ASSERT_EQ(rows.size(), 17u);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.package);
        EXPECT_EQ(gm.getGameIdToName(r.id), r.name);
        EXPECT_EQ(gm.getGameIdToPackage(r.id), std::optional<std::string>(r.package));
        // A text of digits names the same game.
        EXPECT_EQ(gm.getGameIdToPackage(std::to_string(r.id.get<int>())), std::optional<std::string>(r.package));
    }
    // ZJH has an id but no registry entry, so its name is empty and its package has no value.
    EXPECT_EQ(gm.getGameIdToName(gid::ZJH), "");
    EXPECT_EQ(gm.getGameIdToPackage(gid::ZJH), std::nullopt);
    EXPECT_EQ(GameManager::gameKey(8852), "game_8852");
    EXPECT_EQ(GameManager::gameKey("8852"), "game_8852");
}

// isGameExit() gives the folder's place in the installed list, counted from 1, or no value when it
// is missing. getGameExtendsPack() names the shared packs that a game needs and that are not
// installed.
TEST_F(GameManagerTest, InstalledTestAndMissingSharedPacksOnTheInitialInstall) {
    EXPECT_EQ(gm.isGameExit(999998), std::optional<int>(16));  // "match" is the 16th folder
    EXPECT_EQ(gm.isGameExit(999999), std::optional<int>(15));
    EXPECT_EQ(gm.isGameExit(gid::TLYZONE), std::optional<int>(17));
    EXPECT_FALSE(gm.isGameExit(gid::PDK));
    EXPECT_FALSE(gm.isGameExit(gid::ZJH));  // not in the registry
    EXPECT_EQ(gm.getGameExtendsPack(gid::XUE_ZHAN_MJ), std::vector<std::string>{"mjgame"});
    // FIGHT14 needs cardgame and mjgame; cardgame is in the initial list, so only mjgame is
    // missing.
    EXPECT_EQ(gm.getGameExtendsPack(gid::FIGHT14), std::vector<std::string>{"mjgame"});
    EXPECT_TRUE(gm.getGameExtendsPack(gid::PDK).empty());  // cardgame is installed
    EXPECT_TRUE(gm.getGameExtendsPack(gid::YAO_DI_REN).empty());
    EXPECT_TRUE(gm.getGameExtendsPack(gid::ZJH).empty());

    auto list = gm.getExitGameList();
    // Sorted because the order of the returned ids is not part of the check.
    std::sort(list.begin(), list.end());
    EXPECT_EQ(list, (std::vector<std::int64_t>{gid::TLYZONE, 999998, 999999}));
}

TEST_F(GameManagerTest, PackDownloadedDuringTheRunCountsAtOnce) {
    EXPECT_FALSE(gm.isGameExit(gid::PDK));
    eng::Value list = eng::Value::parse(initPackList());
    list.push_back("pdk");
    list.push_back("mjgame");
    eng::UserDefault::instance().setStringForKey("strUpdateList", list.dump());
    // The initial list has 18 entries, so pdk comes in as the 19th and mjgame as the 20th; with
    // mjgame there, FIGHT14 lacks nothing.
    EXPECT_EQ(gm.isGameExit(gid::PDK), std::optional<int>(19));
    EXPECT_TRUE(gm.getGameExtendsPack(gid::FIGHT14).empty());
}

TEST_F(GameManagerTest, InvalidInstalledListCountsAsEmpty) {
    // Text that does not parse, a cut-off array and valid JSON that is no array ({"a":1} and 42)
    // count as nothing installed, so FIGHT14 lacks both of its shared packs.
    for (const char* stored : {"", "not json", "{\"a\":1}", "42", "[1, 2"}) {
        SCOPED_TRACE(stored);
        eng::UserDefault::instance().setStringForKey("strUpdateList", stored);
        EXPECT_FALSE(gm.isGameExit(999998));
        EXPECT_TRUE(gm.getExitGameList().empty());
        EXPECT_EQ(gm.getGameExtendsPack(gid::FIGHT14), (std::vector<std::string>{"cardgame", "mjgame"}));
    }
    // Entries that are not texts keep the others' positions.
    eng::UserDefault::instance().setStringForKey("strUpdateList", R"([3, null, "match"])");
    EXPECT_EQ(gm.isGameExit(999998), std::optional<int>(3));
}

TEST_F(GameManagerTest, SocketMapByGameKey) {
    auto pdk = std::make_shared<PbSocket>(), scmj = std::make_shared<PbSocket>();
    EXPECT_EQ(gm.getSocket(gid::PDK), nullptr);
    gm.setSocket(gid::PDK, pdk);
    gm.setSocket("8852", scmj);
    EXPECT_EQ(gm.getSocket(gid::PDK), pdk);
    EXPECT_EQ(gm.getSocket("8851"), pdk);  // the number and its digits are one key
    EXPECT_EQ(gm.getSocket(gid::XUE_ZHAN_MJ), scmj);
    gm.removeSocket("8851");
    EXPECT_EQ(gm.getSocket(gid::PDK), nullptr);
    EXPECT_EQ(gm.getSocket(gid::XUE_ZHAN_MJ), scmj);  // another game's socket stays
    gm.setSocket(gid::XUE_ZHAN_MJ, pdk);              // a new registration replaces the old one
    EXPECT_EQ(gm.getSocket(gid::XUE_ZHAN_MJ), pdk);
    // Removes the last socket too, so the shared manager keeps none from this test.
    gm.removeSocket(gid::XUE_ZHAN_MJ);
    EXPECT_EQ(gm.getSocket(gid::XUE_ZHAN_MJ), nullptr);
}

// Every game with rooms gets its create-room, gold-room, remark and replay entries from the
// configuration tables; the match and club packs have no rooms and get none.
TEST_F(GameManagerTest, RoomTablesHoldAnEntryForEveryGameWithRooms) {
    const auto create = gm.getCreateRoomConfig(), gold = gm.getCreateGoldRoomConfig(), replay = gm.getRemarkConfig();
    int games = 0;
    for (const auto& [name, id] : gameConfig::gameConfig().gameId) {
        const std::string key = GameManager::gameKey(id);
        // Ids without a registry entry are passed over, and so are the packs from MATCH_PACK_ID
        // upwards.
        if (gm.getGameIdToPackage(id) == std::nullopt || id >= gameConfig::MATCH_PACK_ID) continue;
        SCOPED_TRACE(name);
        ++games;
        // ASSERT ends the test on a missing entry, so the lines below never index a key that is
        // not there.
        ASSERT_TRUE(create.contains(key));
        EXPECT_EQ(create[key]["times"], 8);
        EXPECT_GE(create[key]["maxPlayer"].get<int>(), 2);
        ASSERT_TRUE(gold.contains(key));
        EXPECT_TRUE(gold[key]["levels"].is_array());
        EXPECT_EQ(gm.getUserRemark(id, 1, 1), gm.getGameIdToName(id) + " 房卡场");
        EXPECT_EQ(replay[key]["remarkScene"], gameConfig::gameConfig().entry(id, 1)->remarkScene);
    }
    // The 17 registry entries less the match and club packs leave 15; the count also keeps the
    // loop from passing with nothing checked.
    EXPECT_EQ(games, 15);
    for (int pack : {gameConfig::MATCH_PACK_ID, gameConfig::CLUB_PACK_ID}) {
        EXPECT_FALSE(create.contains(GameManager::gameKey(pack)));
        EXPECT_TRUE(gm.getUserRemark(pack, 1, 1).is_null());
    }

    // TLY starts from the first choice of each of its options.
    const eng::Value tly = {{"roomType", 0},   {"times", 8},     {"payType", 0},  {"clubChoushuiValue", 0},
                            {"payBottom", 1},  {"maxPlayer", 2}, {"gameType", 1}, {"jiePaoHu", 0},
                            {"fanMaMulti", 1}, {"fanMaType", 1}};
    // Compared as a whole, so an option added to or dropped from the TLY entry fails here.
    EXPECT_EQ(create[GameManager::gameKey(gid::TLY)], tly);
    EXPECT_EQ(create[GameManager::gameKey(gid::PDK)], (eng::Value{{"times", 8}, {"payType", 0}, {"maxPlayer", 4}}));
    // PDK: three play ways and four stake levels.
    const auto& pdk = gold[GameManager::gameKey(gid::PDK)];
    EXPECT_EQ(pdk["playWays"], 3);
    ASSERT_EQ(pdk["levels"].size(), 4u);
    EXPECT_EQ(pdk["levels"][0], (eng::Value{{"level", 1}, {"minGold", 1000}, {"maxGold", 20000}}));
    // The last argument picks the play way, from 1 up to playWays, here 3: way 3 gives a text and
    // way 4 gives null. Digits given as text work like numbers.
    EXPECT_EQ(gm.getUserRemark(gid::PDK, 2, 3), "跑得快 金豆场 玩法3");
    EXPECT_EQ(gm.getUserRemark("8851", "2", "1"), "跑得快 金豆场 玩法1");
    EXPECT_TRUE(gm.getUserRemark(gid::PDK, 2, 4).is_null());
    // A game without gold limits or play ways (DDS) has an empty gold entry.
    EXPECT_EQ(gold[GameManager::gameKey(gid::DDS)], (eng::Value{{"playWays", 0}, {"levels", eng::Value::array()}}));
    EXPECT_EQ(replay[GameManager::gameKey(gid::PDK)],
              (eng::Value{{"remarkScene", "pdk/RemarkScene"}, {"socketType", 1}}));
}

}  // namespace
