/*
 * Checks how stored room settings are turned into the text players read, and how option rows are
 * looked up and marked. getConfigById takes settings as a value or as JSON text and joins one line
 * for each matching option; getTextDataByValue describes a single option. The configuration is one
 * shared object, so an entry added by a test stays for the tests after it. Seat counts and button
 * images come from static functions that need no entry.
 */
#include <gtest/gtest.h>

#include "client/app/models/CreateRoomConfig.h"
#include "client/app/models/gameConfig.h"

namespace {

constexpr int TLY = gameConfig::gameId::TLY;
// An id of the tests' own, so that adding an entry under it doesn't replace a real game.
constexpr int kTestGame = 424242;

// Wraps the settings in the two levels that getConfigById looks through before it reads an option.
eng::Value room(eng::Value settings) { return {{"createInfo", {{"createRoomConfig", std::move(settings)}}}}; }

const eng::Value kFullSettings = {{"roomType", 1},   {"times", 16},    {"payType", 1},  {"clubChoushuiValue", 5},
                                  {"payBottom", 2},  {"maxPlayer", 4}, {"gameType", 0}, {"jiePaoHu", 1},
                                  {"fanMaMulti", 2}, {"fanMaType", 3}};

// A game with a several-choices option, which the one entry of the build does not have.
void addSeveralChoicesGame() {
    OptionRow r;
    r.name = "玩法：";
    r.valueType = "rules";
    r.type = 2;
    // Labels and values belong together by position: "十" has the value 10. The values 1 and 10 are
    // chosen because one is contained in the other.
    r.child = {"一", "十", "二"};
    r.value = {1, 10, 2};
    CreateRoomGameEntry e;
    e.rows = {r};
    // Entries are keyed by the id as text. Calling this again only writes the same entry once
    // more, so each test can call it without relying on another.
    CreateRoomConfig::Instance().entries()[std::to_string(kTestGame)] = e;
}

}  // namespace

TEST(CreateRoomConfig, RuleTextOfATlyRoomListsEveryOptionWithoutATrailingBreak) {
    auto& c = CreateRoomConfig::Instance();
    auto text = c.getConfigById(TLY, room(kFullSettings));
    ASSERT_TRUE(text);
    EXPECT_EQ(*text,
              "包厢模式：威望模式\n游戏局数：16局（x14）\n支付方式：AA支付\n威望消耗：5\n游戏底注：2\n"
              "游戏人数：4人\n玩法设定：转转麻将\n特殊玩法：无红中/无鬼可接炮\n中码分数：2分\n翻码设定：博码");
    // The same room as JSON text, with a one-byte separator.
    auto spaced = c.getConfigById(TLY, eng::Value(room({{"times", 8}, {"maxPlayer", 2}}).dump()), " ");
    EXPECT_EQ(spaced.value_or("?"), "游戏局数：8局（x7） 游戏人数：2人");
}

TEST(CreateRoomConfig, AMultiByteSeparatorIsNeverCutInHalf) {
    // The separator takes three bytes in UTF-8. Removing one byte from the end would leave a
    // broken character after the last option.
    auto text = CreateRoomConfig::Instance().getConfigById(TLY, room({{"times", 8}, {"maxPlayer", 3}}), "，");
    EXPECT_EQ(text.value_or("?"), "游戏局数：8局（x7），游戏人数：3人");
}

TEST(CreateRoomConfig, MissingEntriesAndSettings) {
    auto& c = CreateRoomConfig::Instance();
    // The "?" stands for no result, so a missing text can't pass for the empty one expected here.
    EXPECT_EQ(c.getConfigById(1, room(kFullSettings)).value_or("?"), "");  // no entry: empty text
    // Settings that are missing or can't be read give no text at all, unlike a game without an
    // entry.
    EXPECT_FALSE(c.getConfigById(TLY, eng::Value{{"createInfo", eng::Value::object()}}));
    EXPECT_FALSE(c.getConfigById(TLY, eng::Value("not json")));
    // A stored value that is not among the choices adds nothing, not even the name.
    EXPECT_EQ(c.getConfigById(TLY, room({{"times", 9}, {"maxPlayer", 2}})).value_or("?"), "游戏人数：2人");
}

TEST(CreateRoomConfig, SeveralChoicesMatchByPlainSubstring) {
    addSeveralChoicesGame();
    const auto& r = CreateRoomConfig::Instance().entry(kTestGame)->rows[0];
    // Both 1 and 10 are found in the text "10", so two choices are listed although one was stored;
    // 2 is not found. Without a separator the text ends in a line break.
    EXPECT_EQ(CreateRoomConfig::getStrType2(r, "10", std::nullopt), "玩法：一 十\n");
    EXPECT_EQ(CreateRoomConfig::getStrType2(r, "", std::nullopt), "");
    EXPECT_EQ(CreateRoomConfig::getStrType2(r, nullptr, std::nullopt), "");
}

TEST(CreateRoomConfig, TextDataOfOneOption) {
    addSeveralChoicesGame();
    auto& c = CreateRoomConfig::Instance();
    auto several = c.getTextDataByValue(kTestGame, "rules", "1,2,3");
    EXPECT_EQ(several.name, "玩法：");
    // The substring match of getStrType2 would not find 10 in "1,2,3", yet "十" is listed here, so
    // the two functions don't read a stored text alike. The break comes after the second choice.
    EXPECT_EQ(several.content, "一  十\n二  ");
    EXPECT_DOUBLE_EQ(several.line, 1.6);
    // When nothing matches, the content is a word for none, not an empty text.
    EXPECT_EQ(c.getTextDataByValue(kTestGame, "rules", "7,8").content, "无");

    auto number = c.getTextDataByValue(TLY, "payBottom", 3);
    EXPECT_EQ(number.name, "游戏底注：");
    // A plain number comes back as a number, while the option on the next line comes back as its
    // label.
    EXPECT_EQ(number.content, 3);
    EXPECT_EQ(c.getTextDataByValue(TLY, "payType", 2).content, "大赢家支付");
    auto none = c.getTextDataByValue(1, "payType", 2);
    // Without an entry, fixed texts fill name and content, so the caller has something to show.
    EXPECT_EQ(none.name, "规则名：");
    EXPECT_EQ(none.content, "规则内容");
}

TEST(CreateRoomConfig, RowsAreFoundAndMarkedByValueType) {
    // A copy, so the marks set below don't reach the shared configuration and the other tests.
    auto rows = CreateRoomConfig::Instance().entry(TLY)->rows;
    CreateRoomConfig::setChooseType(rows, "payType", 2);
    CreateRoomConfig::showType(rows, "payBottom", false);
    EXPECT_EQ(CreateRoomConfig::getConfigByValueType(rows, "payType")->choose, 2);
    EXPECT_EQ(CreateRoomConfig::getConfigByValueType(rows, "payBottom")->isShow, false);
    EXPECT_EQ(CreateRoomConfig::getConfigByValueType(rows, "nothing"), nullptr);
    // The result is the value found, not its position, which would be 3.
    EXPECT_EQ(CreateRoomConfig::getSameArray({0, 1, 2, 4}, 4), 4);
    EXPECT_FALSE(CreateRoomConfig::getSameArray({0, 1}, 3));
    const auto& close = rows[0].close;
    ASSERT_EQ(close.size(), 2u);
    EXPECT_EQ(close[0][2].valueType, "payType");
    EXPECT_EQ(close[0][2].choose, (std::vector<int>{2, 3, 4}));
    EXPECT_TRUE(close[0][0].choose.empty());
}

TEST(CreateRoomConfig, SeatsPerGame) {
    namespace id = gameConfig::gameId;
    struct Case {
        // The game id may be a number or a text, as the cases show. An unknown id or a text that
        // is no number falls back to four seats.
        eng::Value game;
        // For PDK the mode is not the seat count itself: mode 1 gives two seats and mode 2 gives
        // three. maxPlayer is used directly, also when stored as text.
        eng::Value settings;
        int seats;
    };
    const Case cases[] = {
        {id::PDK, {{"gameMode", 4}}, 4},
        {id::PDK, {{"gameMode", 1}}, 2},
        {id::PDK, {{"gameMode", 2}}, 3},
        {std::to_string(id::ZJH), nullptr, 6},
        {id::EBG, nullptr, 8},
        {id::FIGHT_THE_LANDLORD, nullptr, 3},
        {id::HONG_ZHONG_MJ, {{"maxPlayer", 3}}, 3},
        {id::XIN_HUA_PHZ, {{"maxPlayer", "2"}}, 2},
        {123, nullptr, 4},
        {"abc", nullptr, 4},
    };
    for (const auto& c : cases) EXPECT_EQ(CreateRoomConfig::getMaxPlayer(c.game, c.settings), c.seats) << c.game;
    // The "%d" is returned unfilled, so the caller has to put the number in before using the path.
    EXPECT_EQ(CreateRoomConfig::getGameTypeImg(GameType::PK).value_or(""), "game/image/createRoom/btn_pk_%d.png");
    EXPECT_FALSE(CreateRoomConfig::getGameTypeImg(GameType::MY_GAME));
}
