#include "client/app/models/UserEntity.h"

#include <gtest/gtest.h>

TEST(UserEntity, FieldsStartAbsentAndTwoSettersDiffer) {
    UserEntity u;
    EXPECT_TRUE(u.getName().is_null());
    EXPECT_TRUE(u.getGold().is_null());
    EXPECT_TRUE(u.getAddress().is_null());

    u.setName("alice");
    u.setName(nullptr);  // an absent name keeps the old one
    EXPECT_EQ(u.getName(), "alice");
    u.setIP(nullptr);  // an absent address becomes the empty text
    EXPECT_EQ(u.getIP(), "");
    u.setIP("10.0.0.1");
    EXPECT_EQ(u.getIP(), "10.0.0.1");

    u.setUid("1001");
    u.setGold(500);
    u.setRoomCard(3);
    u.setGold(nullptr);  // the others take what they are given
    u.setAddress({{"details", "重庆"}, {"nxy", "1_2"}});
    EXPECT_EQ(u.getUid(), "1001");
    EXPECT_TRUE(u.getGold().is_null());
    EXPECT_EQ(u.getRoomCard(), 3);
    EXPECT_EQ(u.getAddress()["nxy"], "1_2");
}
