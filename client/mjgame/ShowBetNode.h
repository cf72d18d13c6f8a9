#pragma once
// Module "mjgame/ShowBetNode": one tile shown enlarged at a player's place for a second, for
// the packs to show a discard. Made without a parameter, then `show`; it takes itself off one
// second after it entered the running scene.
#include <array>

#include "client/packages/mvc/ViewBase.h"
#include "engine/math/Geometry.h"

class ShowBetNode final : public ViewBase {
    HALL_VIEW_LAYOUT(ShowBetNode, "mjgame/ShowBetNode", "mjgame/node/BigTileNode")
public:
    static constexpr float SHOW_TIME = 1.0f;
    // By view seat 1 (own, bottom) to 4 (left).
    static constexpr std::array<eng::Vec2, 4> SEAT_POSITIONS{{{568, 230}, {853, 380}, {568, 540}, {280, 380}}};

    // Becomes a child of parent at the seat's place, with the face of the kind.
    void show(eng::Node* parent, int viewSeat, int kind);
    void onEnter() override;

protected:
    void onCreate(const eng::Value& info) override;

private:
    eng::Node* _spriteValue = nullptr;
    bool _started = false;
};
