#pragma once
// Module "common/layer/ShareLayer": the share panel the game packs open. It sends a link or a
// screenshot to WeChat (two targets) or Xianliao, or copies a text.
#include <string>
#include <vector>

#include "client/base/UIBase.h"

namespace eng {
class Button;
class Text;
class Widget;
}  // namespace eng

namespace sharelayer {

// Share scenes of the native calls: the two WeChat targets and Xianliao.
inline constexpr int SCENE_WX_FRIEND = 2;    // btn_wx
inline constexpr int SCENE_WX_TIMELINE = 1;  // btn_wxp
inline constexpr int SCENE_XL = 3;           // btn_xl

struct ShareInfo {
    bool link = false;  // `type` 1; anything else shares a screenshot
    std::string path;   // the link (the share table's shareUrl when the parameter has none)
    std::string title;
    std::string description;
    std::string fz_str;
};
ShareInfo readShareInfo(const eng::Value& info, const std::string& defaultUrl);

// The x of each listed button: two at 448 and 688, three at 398, 568 and 738; a single one
// stands in the middle.
std::vector<float> buttonXs(std::size_t count);

}  // namespace sharelayer

class ShareLayer final : public UIBase {
    HALL_VIEW(ShareLayer, "common/layer/ShareLayer")
public:
    void initUi(const eng::Value& info) override;
    // Shows the listed buttons ("wx", "wxp", "xl") in list order, hides the others.
    void showShareBtn(const std::vector<std::string>& names);
    // Asks for a screenshot "share.png" at the end of this frame and shares it once written.
    void shareScene(int scene);

private:
    void shareTo(int scene);
    void bindClick(eng::Widget* widget, void (*action)(ShareLayer& self));

    sharelayer::ShareInfo _share;
    struct {
        eng::Widget* panel = nullptr;
        eng::Button* btn_close = nullptr;
        eng::Button* btn_wx = nullptr;
        eng::Text* text_wx = nullptr;
        eng::Button* btn_wxp = nullptr;
        eng::Text* text_wxp = nullptr;
        eng::Button* btn_xl = nullptr;
        eng::Text* text_xl = nullptr;
        eng::Button* btn_fz = nullptr;
    } _n;
};
