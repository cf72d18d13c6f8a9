#pragma once
// The configuration the hall windows read, for tests without a scene: the same hall server and
// own player as the windows' fixture of the reward windows.
#include <gtest/gtest.h>

#include <string>

#include "client/app/manager/DataManager.h"
#include "client/app/models/gameConfig.h"
#include "tests/unit/hall/layer/RewardsFixture.h"

namespace hallcfg {

inline void setUp() {
    gameConfig::reloadGameConfig(eng::Value::object()).pointAtHallServer("hall.test", 8080);
    DataManager::Instance().getMySelf()->setUid(rewardstest::UID);
}

inline std::string at(const std::string& endpoint) { return rewardstest::API + endpoint; }

class Fixture : public ::testing::Test {
protected:
    void SetUp() override { setUp(); }
};

}  // namespace hallcfg
