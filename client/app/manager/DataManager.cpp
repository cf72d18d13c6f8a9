/*
 * Holds the client's session state in one lazily built instance. Setters store what callers pass,
 * while the getters here create a missing record or object on demand, so callers can write into
 * the result at once.
 */
#include "client/app/manager/DataManager.h"

#include "client/app/models/UtilsCall.h"
#include "client/app/models/gameConfig.h"
#include "client/config.h"

DataManager& DataManager::Instance() {
    static DataManager instance;
    return instance;
}

DataManager::DataManager() : _gameId(gameConfig::gameId::NULL_), _gameType(gameConfig::gameType::NULL_) {}

std::shared_ptr<UserEntity> DataManager::getMySelf() {
    if (!_myself) _myself = std::make_shared<UserEntity>();
    return _myself;
}

eng::Value& DataManager::getSocketInfos() {
    if (!_socketInfos.is_object()) _socketInfos = eng::Value::object();
    return _socketInfos;
}

eng::Value& DataManager::getGameInfo() {
    if (!_gameInfo.is_object()) _gameInfo = eng::Value::object();
    return _gameInfo;
}

// The first number wins: later calls and values that are no number are ignored. A stored 0 counts
// as set, because the optional is tested and not its value.
void DataManager::setPhoneTemplateMemory(const eng::Value& mb) {
    if (_firstEnterHallMemory || !mb.is_number()) return;
    _firstEnterHallMemory = mb.get<double>();
}

bool DataManager::isFirstEnterHallScene() {
    if (_firstEnterHallScene) return false;
    _firstEnterHallScene = true;
    return true;
}

bool DataManager::isGetUserLocation() {
    // Shells older than 3060 cannot tell.
    auto version = UtilsCall::installVersion();
    if (!version || *version < 3060) return true;
    // The answer is the flag last stored through setUserLocationTag.
    UtilsCall::Instance().checkLoacationOpen();
    return _successGetLocation;
}
