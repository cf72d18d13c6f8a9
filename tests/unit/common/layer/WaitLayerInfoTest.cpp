/*
 * Checks how a loosely typed eng::Value becomes a WaitLayerInfo and how the record is written back
 * as a table. The first test gives read() null, plain text and wrongly typed fields and expects
 * defaults instead of a failure. The second writes records with toValue() and reads one back to
 * show that nothing is lost on the round trip.
 */
#include "client/common/layer/WaitLayerInfo.h"

#include <gtest/gtest.h>

#include <vector>

TEST(WaitLayerInfo, ReadsTolerantlyOfMissingAndMistypedFields) {
    struct Case {
        eng::Value in;
        WaitMode type;
        std::int64_t socketId;
        bool atOnce;
    };
    // Whole numbers count in any form: "12", " 8" and 8852.0 are read as 12, 8 and 8852. "1x", 2.5
    // and 1e300 fall back to 0 or None, as does type 9, which names no mode.
    const std::vector<Case> cases = {
        {nullptr, WaitMode::None, 0, false},
        {"text", WaitMode::None, 0, false},
        {{{"type", 3}, {"socketId", "12"}}, WaitMode::Reconnect, 12, true},
        {{{"type", 9}, {"socketId", "1x"}}, WaitMode::None, 0, false},
        {{{"type", "5"}, {"socketId", 7}, {"arrSafeIps", "oops"}}, WaitMode::QuickGold, 7, false},
        {{{"type", 2.5}, {"socketId", 1e300}}, WaitMode::None, 0, false},
        {{{"type", " 8"}, {"socketId", 8852.0}}, WaitMode::EnterRoom, 8852, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in.dump());
        auto info = WaitLayerInfo::read(c.in);
        EXPECT_EQ(info.type, c.type);
        EXPECT_EQ(info.socketId, c.socketId);
        EXPECT_EQ(info.connectsAtOnce(), c.atOnce);
        // Holds for the row with "oops" too: a value of the wrong type gives way to an array.
        EXPECT_TRUE(info.arrSafeIps.is_array());
    }
    EXPECT_EQ(WaitLayerInfo::matchingParam("7", 2), "7_playKey_2");
    // A whole double is written without a fraction, and null leaves the part after the last
    // underscore empty.
    EXPECT_EQ(WaitLayerInfo::matchingParam(7.0, nullptr), "7_playKey_");
}

TEST(WaitLayerInfo, ToValueWritesTheTableAWaitLayerIsOpenedWith) {
    // The socket fields are written even at 0, but roomId, timesType and playKey stay out of the
    // table while unset.
    WaitLayerInfo w;
    w.type = WaitMode::Reconnect;
    w.arrSafeIps = eng::Value::array({{{"ip", "1.2.3.4"}, {"port", 7001}}});
    EXPECT_EQ(
        w.toValue(),
        (eng::Value{
            {"type", 3}, {"socketId", 0}, {"socketType", 0}, {"arrSafeIps", {{{"ip", "1.2.3.4"}, {"port", 7001}}}}}));

    // The creation fields a subclass reads travel in raw; the named ones are written over them.
    WaitLayerInfo create = WaitLayerInfo::read({{"type", 1}, {"socketId", 1}, {"createInfo", {{"rule", 2}}}});
    create.socketId = 8848;
    create.socketType = 2;
    create.roomId = 123456;
    // Zero is a set value, unlike null, so timesType must appear in the table.
    create.timesType = 0;
    eng::Value v = create.toValue();
    EXPECT_EQ(v, (eng::Value{{"type", 1},
                             {"socketId", 8848},
                             {"socketType", 2},
                             {"arrSafeIps", eng::Value::array()},
                             {"createInfo", {{"rule", 2}}},
                             {"roomId", 123456},
                             {"timesType", 0}}));
    // Read back, it is the same record.
    WaitLayerInfo again = WaitLayerInfo::read(v);
    EXPECT_EQ(again.type, WaitMode::CreateRoom);
    EXPECT_EQ(again.socketId, 8848);
    EXPECT_EQ(again.socketType, 2);
    EXPECT_EQ(again.roomId, 123456);
    EXPECT_EQ(again.timesType, 0);
    EXPECT_TRUE(again.playKey.is_null());
    EXPECT_EQ(again.toValue(), v);
}
