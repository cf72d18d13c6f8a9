#include "client/game/GameBase.h"

int GameBase::transformPos(int serverSeat) const {
    if (_playerNum < 1 || serverSeat < 0 || serverSeat >= _playerNum) return 0;
    const int self = _selfPos >= 0 && _selfPos < _playerNum ? _selfPos : 0;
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
