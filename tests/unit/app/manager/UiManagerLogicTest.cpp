/*
 * Checks the UiManager helpers that need no scene, window or network: plain values go in and the
 * result is compared. Grid tests pass the inner height from gridGeometry on to gridCell, because a
 * cell's y is measured down from it. fetchAll is the asynchronous case: it takes the sending
 * function as an argument, so PendingRequests can hold the callbacks and let a test answer late,
 * out of order or twice. The tests share no state.
 */
#include "client/app/manager/UiManagerLogic.h"

#include <gtest/gtest.h>

using namespace uimanager;

TEST(UiManagerLogic, RoomCardBecomesDiamondEverywhere) {
    EXPECT_EQ(replaceRoomCard("房卡不足，请购买房卡"), "钻石不足，请购买钻石");
    EXPECT_EQ(replaceRoomCard("房卡房卡"), "钻石钻石");
    EXPECT_EQ(replaceRoomCard("金豆"), "金豆");
}

TEST(UiManagerLogic, GridOfSevenRowsThreePerLineVertical) {
    auto g = gridGeometry(7, 3, 100, 50, Direction::VERTICAL);
    EXPECT_EQ(g.lines, 3);
    EXPECT_EQ(g.inner, eng::Size(300, 150));
    struct Case {
        int i;
        int line, place;
        eng::Vec2 pos;
    };
    const Case cases[] = {{1, 1, 1, {50, 125}}, {3, 1, 3, {250, 125}}, {5, 2, 2, {150, 75}}, {7, 3, 1, {50, 25}}};
    for (const auto& c : cases) {
        auto cell = gridCell(c.i, 3, 100, 50, g.inner.height, Direction::VERTICAL);
        EXPECT_EQ(cell.line, c.line) << c.i;
        EXPECT_EQ(cell.place, c.place) << c.i;
        EXPECT_EQ(cell.idx, eng::Vec2(float(c.place), float(c.line))) << c.i;
        EXPECT_EQ(cell.position, c.pos) << c.i;
    }
}

TEST(UiManagerLogic, GridHorizontalPutsOneLinePerColumn) {
    auto g = gridGeometry(5, 2, 100, 50, Direction::HORIZONTAL);
    EXPECT_EQ(g.lines, 3);
    EXPECT_EQ(g.inner, eng::Size(300, 100));
    auto c = gridCell(4, 2, 100, 50, g.inner.height, Direction::HORIZONTAL);
    EXPECT_EQ(c.idx, eng::Vec2(2, 2));
    EXPECT_EQ(c.position, eng::Vec2(150, 25));
    auto c5 = gridCell(5, 2, 100, 50, g.inner.height, Direction::HORIZONTAL);
    EXPECT_EQ(c5.idx, eng::Vec2(3, 1));
    EXPECT_EQ(c5.position, eng::Vec2(250, 75));
}

// The minus sign never reaches the text; it is reported in negative, and a prefix ("/" by default)
// stands in front of the absolute value. Zero counts as not negative.
TEST(UiManagerLogic, SignedNumbers) {
    auto n = atlasNum(-25);
    EXPECT_TRUE(n.negative);
    EXPECT_EQ(n.text, "/25");
    auto z = atlasNum(0, "+");
    EXPECT_FALSE(z.negative);
    EXPECT_EQ(z.text, "+0");
    EXPECT_EQ(atlasNum(1.5).text, "/1.5");
}

// Without a base address there is no result, whatever the parameters. Values are percent-encoded,
// so the "&" inside sign can't begin another parameter.
TEST(UiManagerLogic, GenHttpUrl) {
    EXPECT_EQ(genHttpUrl(std::nullopt, {{"a", "1"}}), std::nullopt);
    EXPECT_EQ(genHttpUrl(std::string("http://h/p"), {}), "http://h/p");
    EXPECT_EQ(genHttpUrl(std::string("http://h/p"), {{"playerId", "5"}, {"sign", "a b&c"}}),
              "http://h/p?playerId=5&sign=a%20b%26c");
    EXPECT_EQ(genHttpUrl(std::string("u"), {{"osName", ""}}), "u?osName=");
}

// The folder part goes first, then everything from the first dot on, so "a.b.c" gives "a" and not
// "a.b".
TEST(UiManagerLogic, ArmatureName) {
    EXPECT_EQ(getArmatureName("hall/move/CHE0.ExportJson"), "CHE0");
    EXPECT_EQ(getArmatureName("a.b.c"), "a");
    EXPECT_EQ(getArmatureName("x/y"), "y");
}

TEST(UiManagerLogic, PlayAgainUserListSkipsOwnId) {
    // Ids arrive as numbers or as strings; the numeric own id has to match both forms.
    eng::Value players = eng::Value::parse(R"([{"playerId":11},{"playerId":"22"},{"playerId":33}])");
    EXPECT_EQ(playAgainUserList(players, 33), "11,22");
    EXPECT_EQ(playAgainUserList(players, 11), "22,33");
    EXPECT_EQ(playAgainUserList(players, 22), "11,33");
    EXPECT_EQ(playAgainUserList(eng::Value(), 1), "");
}

TEST(UiManagerLogic, PlayAgainThirtySecondRule) {
    // The units differ: the first argument of playAgainLastTime is in milliseconds, now is in
    // seconds.
    const std::int64_t now = 1'700'000'000;
    EXPECT_EQ(playAgainLastTime((now - 10) * 1000, now), 20);
    EXPECT_EQ(playAgainLastTime((now - 30) * 1000, now), 0);
    // Zero seconds left and no value are different answers: 30 s still gives 0, 31 s gives
    // nullopt.
    EXPECT_EQ(playAgainLastTime((now - 31) * 1000, now), std::nullopt);
    // 30.5 s ago rounds up to 30 s.
    EXPECT_EQ(playAgainLastTime((now - 31) * 1000 + 500, now), 0);
}

TEST(UiManagerLogic, ClipboardLinks) {
    auto l = parseClipboardLink("mlink_8001_123456");
    ASSERT_TRUE(l);
    EXPECT_EQ(l->gameId, 8001);
    EXPECT_EQ(l->roomId, "123456");
    // Both the game id and a non-empty room id must follow the prefix.
    EXPECT_FALSE(parseClipboardLink("mlink_8001"));
    EXPECT_FALSE(parseClipboardLink("mlink_8001_"));
    EXPECT_FALSE(parseClipboardLink("other_1_2"));
    EXPECT_FALSE(parseClipboardLink(""));
}

TEST(UiManagerLogic, PushDecisions) {
    const std::int64_t NUL = -1, HALL = 0, GAME = 8001;
    struct Case {
        const char* payload;
        std::int64_t game;
        bool dropped;
        PushAction action;
    };
    // gaming 1 drops a push only inside a game. Scope 1 acts only in a game and scope 2 only in
    // the hall, while a payload without scope acts in either. A push that is not dropped can still
    // end in None, as with the unknown code 7.
    const Case cases[] = {
        {R"({"gaming":1,"code":1})", GAME, true, PushAction::None},
        {R"({"gaming":1,"code":1})", HALL, false, PushAction::OpenUrl},
        {R"({"gaming":0,"code":2})", GAME, false, PushAction::OpenMatch},
        {R"({"code":1,"scope":1})", HALL, false, PushAction::None},
        {R"({"code":1,"scope":1})", NUL, false, PushAction::None},
        {R"({"code":1,"scope":1})", GAME, false, PushAction::OpenUrl},
        {R"({"code":1,"scope":2})", GAME, false, PushAction::None},
        {R"({"code":1,"scope":2})", HALL, false, PushAction::OpenUrl},
        {R"({"code":7,"scope":0})", HALL, false, PushAction::None},
    };
    for (const auto& c : cases) {
        auto d = decidePush(eng::Value::parse(c.payload), c.game, NUL, HALL);
        EXPECT_EQ(d.dropped, c.dropped) << c.payload << " in " << c.game;
        EXPECT_EQ(d.action, c.action) << c.payload << " in " << c.game;
    }
    EXPECT_TRUE(isWebAddress("https://x/y"));
    EXPECT_TRUE(isWebAddress("HTTP://x"));
    EXPECT_FALSE(isWebAddress("file:///etc/passwd"));
    EXPECT_FALSE(isWebAddress("javascript:alert(1)"));
    // A scheme with nothing behind it is refused; the letter case of the scheme doesn't matter.
    EXPECT_FALSE(isWebAddress("http://"));
}

namespace {
// Holds the answers of fetchAll's requests so the test answers them in any order.
struct PendingRequests {
    struct Req {
        std::string url;
        std::function<void(const std::string&)> ok;
        std::function<void()> fail;
    };
    std::vector<Req> reqs;
    SendOne sender() {
        // The returned function captures this, so the PendingRequests object must outlive every
        // fetchAll that uses it.
        return [this](const std::string& url, std::function<void(const std::string&)> ok, std::function<void()> fail) {
            reqs.push_back({url, std::move(ok), std::move(fail)});
        };
    }
};
}  // namespace

TEST(UiManagerLogic, FetchAllAnswersOnceOutOfOrderWithAFailure) {
    PendingRequests p;
    int calls = 0;
    eng::Value got;
    fetchAll({"u1", "u2", "u3"}, p.sender(), [&](const eng::Value& r) {
        ++calls;
        got = r;
    });
    ASSERT_EQ(p.reqs.size(), 3u);
    p.reqs[2].ok(R"({"code":200})");
    p.reqs[0].fail();
    EXPECT_EQ(calls, 0);
    // This is the last outstanding answer, so it triggers the callback although it can't be
    // parsed. Bad JSON is stored as the same HTTP_ERROR text as a failed request.
    p.reqs[1].ok("not json");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got["u1"], "HTTP_ERROR");
    EXPECT_EQ(got["u2"], "HTTP_ERROR");
    EXPECT_EQ(got["u3"]["code"], 200);
    p.reqs[1].ok("{}");  // a stray second answer changes nothing
    EXPECT_EQ(calls, 1);
}

// Results are keyed by URL, so two equal URLs share one key. Completion must therefore count
// answers, not keys.
TEST(UiManagerLogic, FetchAllWithDuplicatesOrNothingFinishesOnce) {
    PendingRequests p;
    int calls = 0;
    fetchAll({"u", "u"}, p.sender(), [&](const eng::Value&) { ++calls; });
    p.reqs[0].ok("{}");
    EXPECT_EQ(calls, 0);
    p.reqs[1].ok("{}");
    EXPECT_EQ(calls, 1);
    int empty = 0;
    eng::Value r;
    // With nothing to send no answer can ever arrive, so the callback has to run inside the call
    // itself, with an empty object instead of null.
    fetchAll({}, p.sender(), [&](const eng::Value& v) {
        ++empty;
        r = v;
    });
    EXPECT_EQ(empty, 1);
    EXPECT_TRUE(r.is_object() && r.empty());
}
