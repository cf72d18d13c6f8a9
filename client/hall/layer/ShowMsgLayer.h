#pragma once
// Module "hall/layer/ShowMsgLayer": a text the opener passes (the notes of a new version) in the
// notice window's layout. It sends no request, keeps its text, and closes on a tap outside.
#include "client/hall/layer/NoticeLayer.h"

class ShowMsgLayer final : public NoticeLayer {
    HALL_VIEW_LAYOUT(ShowMsgLayer, "hall/layer/ShowMsgLayer", "hall/layer/NoticeLayer")
public:
    void initUi(const eng::Value& info) override;
    // The given text is never replaced by the announcement.
    void enterActFinish() override {}
};
