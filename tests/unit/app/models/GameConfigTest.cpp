/*
 * Checks the game tables and server addresses that GameConfig::build returns. Entries for room
 * type 1 are shared with types 2 and 3, and ids, counts and a few values are pinned so that an
 * accidental edit shows up. Addresses start as templates: formatStrIp fills one placeholder, and
 * pointAtHallServer writes the filled hall addresses into url while urlHall keeps its templates.
 * Overrides given to build replace single values.
 */
#include "client/app/models/gameConfig.h"

#include <gtest/gtest.h>

#include <set>

using namespace gameConfig;

namespace {

TEST(GameConfigCopy, RoomTypeOneEntriesAreSharedUnderTwoAndThree) {
    Entries e;
    auto one = std::make_shared<GameTypeEntry>();
    one->waitLayer = "a/layer/WaitLayer";
    auto lonelyTwo = std::make_shared<GameTypeEntry>();
    auto replacedThree = std::make_shared<GameTypeEntry>();
    auto start = std::make_shared<GameTypeEntry>();
    e["game_8001_1"] = one;
    e["game_8001_3"] = replacedThree;  // replaced: the game has a "_1" entry
    e["game_9001_2"] = lonelyTwo;      // copied nowhere
    e["game_0"] = start;
    // A test for a final "1" alone would take this key for a room type 1 entry and produce
    // game_8001_22 and game_8001_23.
    e["game_8001_21"] = std::make_shared<GameTypeEntry>();  // ends in "1", not in "_1"
    copyRoomTypeEntries(e);

    EXPECT_EQ(e["game_8001_2"], one);
    EXPECT_EQ(e["game_8001_3"], one);
    // Absent keys are looked up with count, because the index operator would insert them and spoil
    // the size check below.
    EXPECT_EQ(e.count("game_9001_1") + e.count("game_9001_3"), 0u);
    EXPECT_EQ(e["game_9001_2"], lonelyTwo);
    EXPECT_EQ(e["game_0"], start);
    EXPECT_EQ(e.count("game_8001_22") + e.count("game_8001_23"), 0u);
    // Five of the keys were put in above and game_8001_2 is the one the copy added; game_8001_3
    // was only replaced.
    EXPECT_EQ(e.size(), 6u);

    // The same entry, not a copy: a change through one key shows through the others.
    e["game_8001_2"]->waitLayer = "changed";
    EXPECT_EQ(e["game_8001_1"]->waitLayer, "changed");
    EXPECT_EQ(e["game_8001_3"]->waitLayer, "changed");
}

TEST(GameConfigTable, BuiltEntriesAreCopiedAndGameZeroLeftAlone) {
    auto c = GameConfig::build();
    auto one = c.entry(gameId::YYMJ, 1);
    ASSERT_TRUE(one);
    EXPECT_EQ(c.entry(gameId::YYMJ, 2), one);
    EXPECT_EQ(c.entry(gameId::YYMJ, 3), one);
    // Game zero has the key "game_0". Treating its 0 as a room type would create these two.
    EXPECT_FALSE(c.entry("game_1"));
    EXPECT_FALSE(c.entry("game_2"));
    EXPECT_EQ(c.startLoader()["scene"]["packageName"], "app.views.LoginScene");
    bool hasSchema = false;
    for (const auto& r : c.startLoader()["res_list"]) hasSchema |= r["type"] == "pb";
    EXPECT_TRUE(hasSchema);
}

TEST(GameConfigTable, IdsAndCodesKeepTheirConstraints) {
    auto c = GameConfig::build();
    std::set<int> ids;
    for (const auto& [name, id] : c.gameId) {
        // insert reports false for a number already seen, which finds two games with one id.
        // "NULL" stays out so that its value can be checked against the real ids below.
        if (name != "NULL") { EXPECT_TRUE(ids.insert(id).second) << name; }
    }
    EXPECT_EQ(c.gameId.size(), 26u);
    EXPECT_EQ(c.gameId["HALL"], 0);
    EXPECT_EQ(ids.count(c.gameId["NULL"]), 0u);
    // The two pack ids must stay apart from the game ids, or a lookup by number could not tell
    // them from a game.
    EXPECT_EQ(ids.count(MATCH_PACK_ID) + ids.count(CLUB_PACK_ID), 0u);
    EXPECT_EQ(c.propsId["GOLD"], 1001);
    EXPECT_EQ(c.propsId["ROOM_CARD"], 1002);
    EXPECT_EQ(c.chat.size(), 51u);
    EXPECT_EQ(c.wchatErrorMsg["WECHAT_NOT_IINSTALL"], "用户未安装微信");
    EXPECT_EQ(c.wchatErrorMsg.count("NO_SUCH_KEY"), 0u);
    EXPECT_EQ(c.goldWfCfg[gameId::TLY].size(), 5u);
    EXPECT_EQ(c.gameBgmCfg[gameId::YYMJ].size(), 6u);
    EXPECT_EQ(c.maxIntoGameLimit.size(), 17u);
    EXPECT_EQ(c.maxIntoGameLimit[gameId::GAMJ][1000], 20000);
}

TEST(GameConfigAddresses, KeysPlaceholdersAndValueForms) {
    auto c = GameConfig::build();
    // One set spans the three tables because pointAtHallServer writes hall addresses into url; a
    // key present in two of them would overwrite the other's address.
    std::set<std::string> keys;
    for (const auto* t : {&c.url, &c.urlHall, &c.urlRemark}) {
        for (const auto& [k, v] : *t) {
            EXPECT_TRUE(keys.insert(k).second) << k << " is in two tables";
            EXPECT_TRUE(v.starts_with("http://")) << k;
        }
    }
    EXPECT_EQ(keys.size(), 66u);
    for (const char* early : {"url_test", "url_login", "url_getPhoneCheckingCode", "url_resetPassword"})
        EXPECT_EQ(c.url.count(early), 1u) << early;
    // An address without this placeholder would stay the same whichever hall server is chosen.
    for (const auto& [k, v] : c.urlHall) EXPECT_NE(v.find("ipAndPort"), std::string::npos) << k;
    for (const auto& [k, v] : c.urlRemark) EXPECT_NE(v.find("ipAndPort"), std::string::npos) << k;
    EXPECT_EQ(c.recharge.size(), 4u);
    EXPECT_EQ(c.share.size(), 3u);
    // These end in "=" so that the value can be appended directly, with no further separator.
    for (const char* k : {"url_getMailList", "url_deleteMailList", "url_getMailDetails", "url_getMailReward"})
        EXPECT_TRUE(c.urlHall[k].ends_with("=")) << k;
    EXPECT_TRUE(c.urlRemark["url_searchPlayerInfoById"].ends_with("="));
    auto places = [](const std::string& s) {
        int n = 0;
        // Steps two characters on after each find, past the "%s" just counted; searching from p
        // again would find the same one for ever.
        for (std::size_t p = s.find("%s"); p != std::string::npos; p = s.find("%s", p + 2)) ++n;
        return n;
    };
    // The number of places has to match the number of arguments the address is formatted with.
    EXPECT_EQ(places(c.urlHall["url_applyExtension"]), 4);
    EXPECT_EQ(places(c.urlRemark["url_reportPlayer"]), 3);
    EXPECT_EQ(c.urlHall["url_getPaywayInfo"].find('?'), std::string::npos);
}

TEST(GameConfigAddresses, FillingThePlaceholders) {
    auto c = GameConfig::build();
    // No game-domain host passed: only strIp is filled.
    c.formatStrIp("10.0.0.5:8080");
    EXPECT_EQ(c.url["url_test"].find("DOMAIN_NAME") != std::string::npos, true);
    EXPECT_EQ(c.share["shareUrl"].find("DOMAIN_NAME") != std::string::npos, true);
    EXPECT_EQ(c.url["url_login"], "http://10.0.0.5:8080/mirelan/i/appinterface/user-login");
    EXPECT_EQ(c.recharge["wchat"].find("strIp"), std::string::npos);

    c.pointAtHallServer("1.2.3.4", 81);
    EXPECT_EQ(c.url["url_getMailList"], "http://1.2.3.4:81/mirelan/i/appinterface/getMailList?uid=");
    EXPECT_EQ(c.urlHall["url_getMailList"].find("1.2.3.4"), std::string::npos);  // templates untouched
    // Another hall server: rewritten from the templates; keys only in url keep their values.
    const auto login = c.url["url_login"];
    c.pointAtHallServer("5.6.7.8", 82);
    EXPECT_EQ(c.url["url_getReportList"], "http://5.6.7.8:82/mirelan/i/appinterface/getReportList");
    EXPECT_EQ(c.url["url_login"], login);
}

TEST(GameConfigAddresses, SettingsOverridesPointEndpointsElsewhere) {
    // Build goes on past what it can't use: the number under "bad" is left out because share holds
    // texts, and the unknown table "nope" doesn't stop the others.
    auto c = GameConfig::build(
        {{"url", {{"url_test", "http://127.0.0.1:9/t"}}}, {"share", {{"gameName", "x"}, {"bad", 3}}}, {"nope", {}}});
    EXPECT_EQ(c.url["url_test"], "http://127.0.0.1:9/t");
    EXPECT_EQ(c.share["gameName"], "x");
    EXPECT_EQ(c.share.count("bad"), 0u);
    // applyOverrides reports an unknown table through a text that is not empty.
    EXPECT_NE(c.applyOverrides({{"nope", 1}}), "");
}

}  // namespace
