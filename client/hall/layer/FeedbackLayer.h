#pragma once
// Module "hall/layer/FeedbackLayer": the customer-service accounts, each copied with a tap
// before WeChat opens.
#include "client/base/layer/AlertBaseLayer.h"

namespace eng {
class Text;
}

class FeedbackLayer final : public AlertBaseLayer {
    HALL_VIEW(FeedbackLayer, "hall/layer/FeedbackLayer")
public:
    void initUi(const eng::Value& info) override;
    void initFeedbackInfo();
    // Nothing for an empty label.
    void copy(eng::Text* label);

private:
    struct {
        eng::Text* text_qq_account = nullptr;
        eng::Text* text_wx_account = nullptr;
    } _n;
};
