#pragma once
// Module "common/node/MsgTipsNode": the toast. It waits a moment, rises to just above the
// screen centre and takes itself off: 1.5 s on screen in all.
#include "client/packages/mvc/ViewBase.h"
#include "engine/math/Geometry.h"

class MsgTipsNode : public ViewBase {
    HALL_VIEW(MsgTipsNode, "common/node/MsgTipsNode")
public:
    static constexpr float WAIT_TIME = 0.5f;
    static constexpr float MOVE_TIME = 1.0f;
    static constexpr eng::Vec2 END_POINT{568, 420};  // 100 px above the centre of the design

    void onEnter() override;

protected:
    void onCreate(const eng::Value& text) override;

private:
    bool _started = false;
};
