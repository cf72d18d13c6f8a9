#pragma once
// Module "common/layer/WaitLayer": the one busy indicator of the run (showWaitNode). The base
// class takes it off after its time; the layout's looping timeline turns the spinner.
#include <memory>

#include "client/base/layer/WaitBaseLayer.h"

namespace eng {
class TimelinePlayer;
}

class WaitLayer final : public WaitBaseLayer {
    HALL_VIEW(WaitLayer, "common/layer/WaitLayer")
public:
    void doEnter() override;
    eng::TimelinePlayer* timeline() const { return _timeline.get(); }

private:
    std::shared_ptr<eng::TimelinePlayer> _timeline;
};
