#pragma once
// What the client knows about the current login and game: the context (game id and room
// type), the own player record, the hall credentials and saved server lists, the running
// game's info and a few flags.
#include <memory>
#include <optional>

#include "client/app/models/UserEntity.h"
#include "engine/platform/Value.h"

class DataManager {
public:
    static DataManager& Instance();

    const eng::Value& getGameId() const { return _gameId; }
    void setGameId(const eng::Value& id) { _gameId = id; }
    const eng::Value& getGameType() const { return _gameType; }
    void setGameType(const eng::Value& type) { _gameType = type; }

    std::shared_ptr<UserEntity> getMySelf();
    void setMySelf(std::shared_ptr<UserEntity> user) { _myself = std::move(user); }

    bool getRotateScene() const { return _isRotateScene; }
    void setIsRotateScene(bool v) { _isRotateScene = v; }
    bool getIsYVsdkLogin() const { return _isYvsdkLogin.value_or(false); }
    void setIsYVsdkLogin(bool v) { _isYvsdkLogin = v; }

    // Callers write into these directly.
    eng::Value& getSocketInfos();
    eng::Value& getGameInfo();

    void setPhoneTemplateMemory(const eng::Value& mb);
    double getPhoneTemplateMemory() const { return _firstEnterHallMemory.value_or(0.0); }

    void setShowInvite(const eng::Value& v) { _isShowInvite = v; }
    bool getShowInvite() const { return _isShowInvite.is_boolean() && _isShowInvite.get<bool>(); }

    bool isFirstEnterHallScene();
    // Tests begin a new run: the next isFirstEnterHallScene answers true again.
    void resetFirstEnterHallScene() { _firstEnterHallScene = false; }

    void setFocusStatus(const eng::Value& v) { _isFocus = v; }
    bool getFocusStatus() const { return _isFocus.is_boolean() && _isFocus.get<bool>(); }

    void setUserLocationTag(bool v) { _successGetLocation = v; }
    bool isGetUserLocation();

private:
    DataManager();

    eng::Value _gameId;
    eng::Value _gameType;
    std::shared_ptr<UserEntity> _myself;
    bool _isRotateScene = false;
    std::optional<bool> _isYvsdkLogin;
    eng::Value _socketInfos;
    eng::Value _gameInfo;
    std::optional<double> _firstEnterHallMemory;
    bool _firstEnterHallScene = false;
    eng::Value _isShowInvite = true;
    eng::Value _isFocus = true;
    bool _successGetLocation = false;
};
