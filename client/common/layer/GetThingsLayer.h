#pragma once
// Module "common.layer.GetThingsLayer": the reward pop-up of every claim in the hall, a prize
// picture growing in with its amount, until its close button.
#include <string>

#include "client/base/UIBase.h"

namespace eng {
class Button;
class ImageView;
class Widget;
}  // namespace eng

namespace getthings {
// The sprite frame of a reward: "common/image/GetThings/sprite_goods_<type>_<idx>.png".
std::string goodsFrame(const eng::Value& type, const eng::Value& idx);
// "/" followed by the amount as given (values::asText).
std::string countText(const eng::Value& count);
}  // namespace getthings

class GetThingsLayer final : public UIBase {
    HALL_VIEW(GetThingsLayer, "common/layer/GetThingsLayer")
public:
    static constexpr float ENTER_TIME = 0.8f;
    static constexpr std::string_view WIN_SOUND = "common/sound/pineapple_win.mp3";

    void initUi(const eng::Value& info) override;
    void aniEnter();
    void onClickedClose();

private:
    struct {
        eng::Node* panel_content = nullptr;
        eng::Button* btn_close = nullptr;
        eng::Node* node_item = nullptr;
        eng::ImageView* img_item = nullptr;
        eng::Widget* txt_count = nullptr;  // a text or a text atlas
    } _n;
};
