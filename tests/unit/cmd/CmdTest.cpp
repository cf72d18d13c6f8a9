/*
 * Walks the command table and checks the rules that keep commands apart: message ids are unique
 * and fit 32 bits, a request sits one above its reply, and text commands equal their own names.
 * The tests read the table without changing it, so their order does not matter.
 */
#include "client/cmd/CMD.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

TEST(Cmd, MessageIdsAreUniqueAcrossGroupsAndFitTheFrame) {
    std::map<std::uint64_t, std::string> seen;
    for (const auto& e : CMD::entries()) {
        if (!CMD::isMessageGroup(e.group)) continue;
        ASSERT_TRUE(e.value.is_number_unsigned()) << e.group << "." << e.name;
        auto id = e.value.get<std::uint64_t>();
        EXPECT_LE(id, 0xffffffffull) << e.name;
        // emplace leaves an existing entry alone, so on a clash it->second still names the first
        // command that took the id.
        auto [it, fresh] = seen.emplace(id, e.group + "." + e.name);
        EXPECT_TRUE(fresh) << e.name << " shares id " << id << " with " << it->second;
    }
}

TEST(Cmd, EveryRequestIsItsReplyPlusOne) {
    std::map<std::string, std::uint64_t> ids;
    for (const auto& e : CMD::entries())
        if (CMD::isMessageGroup(e.group)) ids[e.name] = e.value.get<std::uint64_t>();
    int pairs = 0;
    for (const auto& [name, id] : ids) {
        if (!name.starts_with("REQ_")) continue;
        // substr(4) drops "REQ_": REQ_HEART_BEAT looks for RES_HEART_BEAT, whose id 100000 makes
        // the request 100001.
        auto reply = ids.find("RES_" + name.substr(4));
        if (reply == ids.end()) {
            // No named reply: the id before it stays free for one.
            EXPECT_EQ(CMD::messageName(static_cast<CMD::Id>(id - 1)), "") << name;
            continue;
        }
        EXPECT_EQ(id, reply->second + 1) << name;
        ++pairs;
    }
    // Without this floor the test would pass even if no request had found a reply to be compared
    // with.
    EXPECT_GE(pairs, 10);
}

TEST(Cmd, TextCommandsAreTheirNamesAndNeverRepeat) {
    std::set<std::string> texts;
    for (const auto& e : CMD::entries()) {
        if (!e.value.is_string()) continue;
        EXPECT_EQ(e.value.get<std::string>(), e.name);
        EXPECT_TRUE(texts.insert(e.name).second) << e.group << "." << e.name;
    }
    // Socket events are texts, so no numeric server id can be mistaken for one.
    for (auto n : {CMD::SOCKET::CONNECTION_SUC, CMD::SOCKET::CONNECTION_FAIL, CMD::SOCKET::CONNECTION_LOST,
                   CMD::SOCKET::SOCKET_EXTENDS})
        EXPECT_TRUE(texts.count(std::string(n)));
}

TEST(Cmd, GroupSizesAndFixedValues) {
    const auto& t = CMD::table();
    EXPECT_EQ(t["CUSTOM"], "CUSTOM");
    // Adding or removing a command in a counted group means changing its number here.
    EXPECT_EQ(t["SYSTEM"].size(), 24u);
    EXPECT_EQ(t["USER_DEFINE"].size(), 63u);
    EXPECT_EQ(t["SOCKET"].size(), 4u);
    EXPECT_EQ(t["COMMON"].size(), 8u);
    EXPECT_EQ(t["GATE_SERVER"].size(), 16u);
    EXPECT_EQ(t["MATCH_SERVER"].size(), 5u);
    EXPECT_EQ(t["MATCH_SERVER_EX"].size(), 2u);
    EXPECT_EQ(t["PSDSS_SERVER"].size(), 16u);
    EXPECT_EQ(t["LOCATION"]["REQ_GAME_ONE_MORE"], 897008);
    EXPECT_EQ(t["PSDSS_SERVER"]["RES_NOTIFY_GAMEBEGIN_6068"], 1279999);
    // A stored 0 is a found value, unlike the empty result for an unknown name below.
    EXPECT_EQ(CMD::lookup("GETUI", "NULL"), eng::Value(0));
    EXPECT_EQ(CMD::lookup("GETUI", "OPEN_MATCH"), eng::Value(2));
    EXPECT_FALSE(CMD::lookup("GETUI", "NOPE").has_value());
    EXPECT_EQ(CMD::messageName(CMD::COMMON::REQ_HEART_BEAT), "REQ_HEART_BEAT");
}

}  // namespace
