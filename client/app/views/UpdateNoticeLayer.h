#pragma once
// The notice shown after the start-up update downloaded files: the new files take effect at
// the next start, so its only button ends the app.
#include "client/base/UIBase.h"

namespace eng {
class Button;
}

class UpdateNoticeLayer : public UIBase {
    HALL_VIEW_LAYOUT(UpdateNoticeLayer, "app.views.UpdateNoticeLayer", "platfrom/layer/UpdateNoticeLayer")

public:
    void initUi(const eng::Value& info) override;
    // Android: the engine ends. iPhone, iPad, Mac: the native side ends the app. Else nothing.
    void escGame();

private:
    struct {
        eng::Node* panel_content = nullptr;
        eng::Button* btn_yes = nullptr;
    } _n;
};
