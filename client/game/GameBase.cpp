#include "client/game/GameBase.h"

int GameBase::transformPos(int serverSeat) const {
    // Server seats count from 1, as the mahjong table's lights, rotation and overflow areas do.
    if (_playerNum < 1 || serverSeat < 1 || serverSeat > _playerNum) return 0;
    const int self = _selfPos >= 1 && _selfPos <= _playerNum ? _selfPos : 1;
    const int offset = (serverSeat - self + _playerNum) % _playerNum;
    if (_playerNum == 2 && USER_NUM >= 4) return offset == 0 ? 1 : 3;
    return offset + 1;
}

void GameBase::clearDisk() { doClearDisk(); }

void GameBase::initUi(const eng::Value& info) {
    if (_built) return;
    _built = true;
    doInitUi();
    doRegisterControl();
    doClearDisk();
}
