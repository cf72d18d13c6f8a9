#pragma once
// Module "hall.node.GetPrzieItemNode": the card of one stage on the draw's first two pages; its
// button fetches the stage's detail and opens the detail window.
#include <string>

#include "client/base/UIBase.h"

namespace eng {
class Button;
class Sprite;
class Text;
}  // namespace eng

namespace prizecard {
// "hall/image/getPrize/img/img_state_<state>.png".
std::string stateFrame(const eng::Value& state);
// "期号：" + the stage number.
std::string stageText(const eng::Value& id);
}  // namespace prizecard

class GetPrzieItemNode final : public UIBase {
    HALL_VIEW(GetPrzieItemNode, "hall/node/GetPrzieItemNode")
public:
    void initUi(const eng::Value& info) override;
    void onClickedDetail();

private:
    struct {
        eng::Node* img_item = nullptr;
        eng::Sprite* sprite_time = nullptr;
        eng::Text* txt_num = nullptr;
        eng::Button* btn_detail = nullptr;
    } _n;
};
