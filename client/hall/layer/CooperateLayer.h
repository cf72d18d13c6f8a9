#pragma once
// Module "hall/layer/CooperateLayer": the cooperation accounts to copy, and the way to the
// promoter application.
#include "client/base/layer/AlertBaseLayer.h"

namespace eng {
class Text;
}

class CooperateLayer final : public AlertBaseLayer {
    HALL_VIEW(CooperateLayer, "hall/layer/CooperateLayer")
public:
    void initUi(const eng::Value& info) override;
    void initCooperateInfo();
    // Nothing for an empty label; WeChat is not opened here.
    void copy(eng::Text* label);
    void openApplyExtensionWin();

private:
    struct {
        eng::Text* text_qq_account = nullptr;
        eng::Text* text_wx_account = nullptr;
    } _n;
};
