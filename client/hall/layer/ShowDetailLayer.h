#pragma once
// Module "hall/layer/ShowDetailLayer": the weekly ranking's explanation panel.
#include "client/base/layer/AlertBaseLayer.h"

class ShowDetailLayer final : public AlertBaseLayer {
    HALL_VIEW(ShowDetailLayer, "hall/layer/ShowDetailLayer")
public:
    void initUi(const eng::Value& info) override;
};
