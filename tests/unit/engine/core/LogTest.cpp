/*
 * Checks that withoutQuery cuts an address at its question mark and leaves others unchanged.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

TEST(Log, AddressesAreLoggedWithoutTheirQuery) {
    EXPECT_EQ(eng::log::withoutQuery("http://h/a/b?token=secret&x=1"), "http://h/a/b");
    EXPECT_EQ(eng::log::withoutQuery("http://h/a"), "http://h/a");
    EXPECT_EQ(eng::log::withoutQuery(""), "");
}
