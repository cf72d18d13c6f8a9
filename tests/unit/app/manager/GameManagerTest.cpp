#include "client/app/manager/GameManager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "client/app/models/gameConfig.h"
#include "client/config.h"
#include "engine/platform/UserDefault.h"

namespace gid = gameConfig::gameId;

namespace {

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
    EXPECT_EQ(gm.getGameIdToName(gid::ZJH), "");
    EXPECT_EQ(gm.getGameIdToPackage(gid::ZJH), std::nullopt);
    EXPECT_EQ(GameManager::gameKey(8852), "game_8852");
    EXPECT_EQ(GameManager::gameKey("8852"), "game_8852");
}

TEST_F(GameManagerTest, InstalledTestAndMissingSharedPacksOnTheInitialInstall) {
    EXPECT_EQ(gm.isGameExit(999998), std::optional<int>(16));  // "match" is the 16th folder
    EXPECT_EQ(gm.isGameExit(999999), std::optional<int>(15));
    EXPECT_EQ(gm.isGameExit(gid::TLYZONE), std::optional<int>(17));
    EXPECT_FALSE(gm.isGameExit(gid::PDK));
    EXPECT_FALSE(gm.isGameExit(gid::ZJH));  // not in the registry
    EXPECT_EQ(gm.getGameExtendsPack(gid::XUE_ZHAN_MJ), std::vector<std::string>{"mjgame"});
    EXPECT_EQ(gm.getGameExtendsPack(gid::FIGHT14), std::vector<std::string>{"mjgame"});
    EXPECT_TRUE(gm.getGameExtendsPack(gid::PDK).empty());  // cardgame is installed
    EXPECT_TRUE(gm.getGameExtendsPack(gid::YAO_DI_REN).empty());
    EXPECT_TRUE(gm.getGameExtendsPack(gid::ZJH).empty());

    auto list = gm.getExitGameList();
    std::sort(list.begin(), list.end());
    EXPECT_EQ(list, (std::vector<std::int64_t>{gid::TLYZONE, 999998, 999999}));
}

TEST_F(GameManagerTest, PackDownloadedDuringTheRunCountsAtOnce) {
    EXPECT_FALSE(gm.isGameExit(gid::PDK));
    eng::Value list = eng::Value::parse(initPackList());
    list.push_back("pdk");
    list.push_back("mjgame");
    eng::UserDefault::instance().setStringForKey("strUpdateList", list.dump());
    EXPECT_EQ(gm.isGameExit(gid::PDK), std::optional<int>(19));
    EXPECT_TRUE(gm.getGameExtendsPack(gid::FIGHT14).empty());
}

TEST_F(GameManagerTest, InvalidInstalledListCountsAsEmpty) {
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
    EXPECT_EQ(gm.getSocket(gid::PDK), nullptr);
    gm.setSocket(gid::PDK, std::shared_ptr<PbSocket>());
    gm.removeSocket("8851");
    EXPECT_EQ(gm.getSocket(gid::PDK), nullptr);
    EXPECT_TRUE(gm.getCreateRoomConfig().is_object());
    EXPECT_TRUE(gm.getCreateGoldRoomConfig().empty());
    EXPECT_TRUE(gm.getUserRemark(gid::PDK, 1, 2).is_null());
}

}  // namespace
