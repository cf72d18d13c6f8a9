/*
 * Checks the one DataManager object through its defaults, its flags and its first-value rules. The
 * object lives across the tests of the program, so what one test sets the next one meets: the
 * expected defaults hold only while nothing has changed them before.
 */
#include "client/app/manager/DataManager.h"

#include <gtest/gtest.h>

#include "client/app/models/UtilsCall.h"
#include "client/app/models/gameConfig.h"
#include "engine/platform/Platform.h"
#include "tests/doubles/FakeNativeBridge.h"

namespace {

TEST(DataManager, DefaultsAndOneObject) {
    auto& dm = DataManager::Instance();
    EXPECT_EQ(&dm, &DataManager::Instance());
    EXPECT_EQ(dm.getGameId(), gameConfig::gameId::NULL_);
    EXPECT_EQ(dm.getGameType(), gameConfig::gameType::NULL_);
    EXPECT_TRUE(dm.getShowInvite());
    EXPECT_TRUE(dm.getFocusStatus());
    EXPECT_FALSE(dm.getRotateScene());
    EXPECT_FALSE(dm.getIsYVsdkLogin());
    auto me = dm.getMySelf();
    EXPECT_EQ(me, dm.getMySelf());
    dm.getSocketInfos()["uname"] = "1001";
    EXPECT_EQ(dm.getSocketInfos()["uname"], "1001");
    EXPECT_TRUE(dm.getGameInfo().is_object());
}

TEST(DataManager, FlagsAnswerTrueOnlyForTrue) {
    auto& dm = DataManager::Instance();
    // The number 1 and the text "true" count as false: only the boolean true turns a flag on.
    for (const eng::Value& v : {eng::Value(1), eng::Value("true"), eng::Value(nullptr), eng::Value(false)}) {
        dm.setShowInvite(v);
        dm.setFocusStatus(v);
        EXPECT_FALSE(dm.getShowInvite());
        EXPECT_FALSE(dm.getFocusStatus());
    }
    // Leaves both flags true, as the defaults test expects them.
    dm.setShowInvite(true);
    dm.setFocusStatus(true);
    EXPECT_TRUE(dm.getShowInvite());
    EXPECT_TRUE(dm.getFocusStatus());
}

TEST(DataManager, FirstHallEntryAndFirstMemoryFigure) {
    auto& dm = DataManager::Instance();
    EXPECT_EQ(dm.getPhoneTemplateMemory(), 0);
    dm.setPhoneTemplateMemory("90");  // not a number: ignored
    // The first number wins: 120 stays and the later 80 is ignored.
    dm.setPhoneTemplateMemory(120);
    dm.setPhoneTemplateMemory(80);
    EXPECT_EQ(dm.getPhoneTemplateMemory(), 120);
    // Asking uses the answer up: the first call gives true, the later ones false.
    EXPECT_TRUE(dm.isFirstEnterHallScene());
    dm.setGameId(gameConfig::gameId::NULL_);  // a logout changes only the context
    EXPECT_FALSE(dm.isFirstEnterHallScene());
    EXPECT_FALSE(dm.isFirstEnterHallScene());
}

TEST(DataManager, LocationCheckAsksTheShellAndAnswersTheKnownFlag) {
    auto bridge = std::make_shared<eng::FakeNativeBridge>();
    eng::NativeBridge::setShared(bridge);
    eng::Platform::setTarget(eng::TargetPlatform::Android);
    auto& dm = DataManager::Instance();

    UtilsCall::setInstallVersion(3050);  // too old to tell: taken as available, nothing asked
    EXPECT_TRUE(dm.isGetUserLocation());
    EXPECT_TRUE(bridge->calls().empty());

    // At 3060 the shell is asked; the answer stays false until setUserLocationTag(true) supplies
    // the flag.
    UtilsCall::setInstallVersion(3060);
    EXPECT_FALSE(dm.isGetUserLocation());
    EXPECT_EQ(bridge->methods(), std::vector<std::string>{"checkLocationOpen"});
    dm.setUserLocationTag(true);
    EXPECT_TRUE(dm.isGetUserLocation());

    // Target and bridge are shared by the whole program, so they are reset for later tests.
    eng::Platform::setTarget(eng::TargetPlatform::Desktop);
    eng::NativeBridge::setShared(nullptr);
}

}  // namespace
