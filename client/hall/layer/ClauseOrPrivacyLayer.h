#pragma once
// Module "hall/layer/ClauseOrPrivacyLayer": the user agreement (parameter 1) or the privacy
// policy (2), read from the package's text files and shown whole in the notice text style.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "client/base/layer/AlertBaseLayer.h"
#include "engine/math/Geometry.h"

namespace eng {
class ImageView;
class ScrollView;
}  // namespace eng

namespace clause {

inline constexpr std::string_view FALLBACK_FILE = "niuniu/rule.txt";

// "platfrom/content" + n + ".txt" for a whole-number parameter; none for anything else (the
// parameter never reaches a path otherwise).
std::optional<std::string> contentFile(const eng::Value& param);
// The agreement text: the content file, or the fallback file when that one is missing or empty,
// or the empty text.
using ReadFile = std::function<std::optional<std::string>(std::string_view path)>;
std::string agreementText(const eng::Value& param, const ReadFile& read);
// "common/image/other/img_code_title_1.png" for 1, "..._2.png" for any other value.
std::string titleFrame(const eng::Value& param);

// A text lower than the area starts at the area's top edge and does not scroll: the area moves
// up by the difference. Otherwise the content is (area width, text height) and scrolls.
struct Placement {
    float labelTop = 0;  // the text height
    float moveUp = 0;
    bool scrolls = true;
    eng::Size inner;
};
Placement placeInArea(float textH, eng::Size area);

}  // namespace clause

class ClauseOrPrivacyLayer final : public AlertBaseLayer {
    HALL_VIEW(ClauseOrPrivacyLayer, "hall/layer/ClauseOrPrivacyLayer")
public:
    void initUi(const eng::Value& info) override;
    void setNoticeMsg(const std::string& text);

private:
    struct {
        eng::ImageView* img_title = nullptr;
        eng::ScrollView* scroll_notice = nullptr;
    } _n;
};
