#pragma once
// The configuration the hall windows read: a fresh gameConfig pointed at a hall server on
// 127.0.0.1:8080 and the own player 10001.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/app/manager/DataManager.h"
#include "client/app/models/UserEntity.h"
#include "client/app/models/gameConfig.h"

namespace hallcfg {

inline constexpr const char* HALL = "http://127.0.0.1:8080/mirelan/i/appinterface/";

inline void setUp() {
    gameConfig::reloadGameConfig(eng::Value::object()).pointAtHallServer("127.0.0.1", 8080);
    auto me = std::make_shared<UserEntity>();
    me->setUid(10001);
    DataManager::Instance().setMySelf(me);
}

inline std::string at(const std::string& endpoint) { return HALL + endpoint; }

class Fixture : public ::testing::Test {
protected:
    void SetUp() override { setUp(); }
};

}  // namespace hallcfg
