#pragma once
// Module "game.GameBase": the table class that game packs derive from (and MjGameBase on top
// of it). The pack's table runs the game; the base fixes what the client's table code relies
// on: the template hooks and when they run, the seat fields and the seat mapping.
#include <map>
#include <memory>

#include "client/base/UIBase.h"
#include "client/game/UserInfoControl.h"

class GameBase : public UIBase {
public:
    // The action tag of the turn timer.
    static constexpr int TAG_ACTIN_GAME_TIME = 0x7101;

    // Seats to clear and scan (the layout's seat count).
    int USER_NUM = 4;
    // Players at this table.
    int _playerNum = 4;
    // The own server seat (from 1); -1 until it is known.
    int _selfPos = -1;
    // Per view seat (1 = the own player), the seat's player-info control.
    std::map<int, std::shared_ptr<UserInfoControl>> _arrUserInfoControl;

    // Server seat (1 .. _playerNum) to view seat (1 .. USER_NUM, 1 being the player, counting
    // on round the table); 0 for a seat outside the table. With two players on a four-seat
    // layout the other player sits opposite (3). Before the own seat is known it counts as 1.
    virtual int transformPos(int serverSeat) const;

    // A new hand: clears the table through doClearDisk.
    void clearDisk();

protected:
    // Builds the table after the layout: doInitUi, then doRegisterControl, once each, then
    // doClearDisk so the first hand starts from an empty table.
    void initUi(const eng::Value& info) override;

    virtual void doInitUi() {}
    virtual void doRegisterControl() {}
    virtual void doClearDisk() {}

private:
    bool _built = false;
};
