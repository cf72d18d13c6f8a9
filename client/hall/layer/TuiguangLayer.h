#pragma once
// Module "hall.layer.TuiguangLayer": promotion, with the customer-service and cooperation
// accounts to copy, and the way to the agent application.
#include "client/base/layer/AlertBaseLayer.h"

namespace eng {
class Text;
}

class TuiguangLayer final : public AlertBaseLayer {
    HALL_VIEW(TuiguangLayer, "hall/layer/TuiguangLayer")
public:
    void initUi(const eng::Value& info) override;
    void initWX();
    void onClickedCwdl();
    void onClickedKf();
    void onClickedHz();

private:
    struct {
        eng::Text* txt_kf = nullptr;
        eng::Text* txt_hz = nullptr;
    } _n;
};
