#pragma once
// Module "hall.node.GetGoldItemNode": one way to get gold in the list of GetGoldLayer, built from
// its way record {icon, level, title, des, ignore_btn, text}; its button runs the callback the
// window gives it.
#include <functional>
#include <string>

#include "client/base/UIBase.h"

namespace eng {
class Button;
class ImageView;
class Text;
}  // namespace eng

namespace getgold {
inline constexpr std::string_view IMAGE_DIR = "hall/image/getGold/";
inline constexpr std::string_view LEVEL_ON = "hall/image/getGold/img_level_on.png";
inline constexpr std::string_view LEVEL_OFF = "hall/image/getGold/img_level_off.png";
// The stars as a Chinese numeral (1 to 5), any other value as its digits.
std::string starsText(const eng::Value& level);
// title + "——" + stars + "星推荐".
std::string titleText(const eng::Value& record);
}  // namespace getgold

class GetGoldItemNode final : public UIBase {
    HALL_VIEW(GetGoldItemNode, "hall/node/GetGoldItemNode")
public:
    void initUi(const eng::Value& info) override;
    void setCallback(std::function<void()> callback) { _callback = std::move(callback); }
    void onClickedGet();

private:
    struct {
        eng::ImageView* img_icon = nullptr;
        eng::Text* txt_title = nullptr;
        eng::Node* node_level = nullptr;
        eng::Node* richtext_des = nullptr;
        eng::Button* btn_get = nullptr;
        eng::Text* txt_count = nullptr;
    } _n;
    std::function<void()> _callback;
};
