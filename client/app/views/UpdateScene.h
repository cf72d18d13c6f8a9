#pragma once
// The first scene. For now it only shows the update layout with its status text; the road
// through host probing, version checks and downloads comes with the update itself.
#include "client/packages/mvc/ViewBase.h"

namespace eng {
class Text;
}

class UpdateScene : public ViewBase {
    HALL_VIEW_LAYOUT(UpdateScene, "app.views.UpdateScene", "platfrom/scene/LoadScene")

protected:
    void onCreate(const eng::Value& info) override;

private:
    struct {
        eng::Text* txt_msg = nullptr;  // the status line
    } _n;
};
