#pragma once
// A seat's player-info control as the table base sees it: the pack's control shows the
// player and speaks the voice lines of that player.
class UserInfoControl {
public:
    virtual ~UserInfoControl();
    // kind 2: the claim and win lines; n the line's number.
    virtual void playSound(int kind, int n) = 0;
};
