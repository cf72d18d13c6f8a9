#pragma once
// Module "hall.layer.GetPrizeLayer": the one-yuan prize draw. Four pages behind four tabs (the
// stages on offer, the past results, the own purchases, the rules) and the prize-card balance;
// a purchase or claim anywhere in the draw ("GETPRIZELAYER_UPDATE_ALL") fetches all four again.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/base/UIBase.h"
#include "client/common/control/RadioButtonCtrl.h"

namespace eng {
class Button;
class CheckBox;
class ListView;
class ScrollView;
class Text;
class Widget;
}  // namespace eng

namespace getprize {

inline constexpr std::string_view UPDATE_ALL = "GETPRIZELAYER_UPDATE_ALL";
inline constexpr float ANI_TIME = 0.3f;
inline constexpr float STAGE_WIDTH = 245, STAGE_HEIGHT = 450;
inline constexpr float PURCHASE_WIDTH = 995, PURCHASE_HEIGHT = 130;
inline constexpr int RULES_TAG = 100;
inline constexpr int RULES_FONT_SIZE = 30;

// `urlTable`: stages on offer, past results, the own purchases (of uid), the rules.
std::vector<std::string> urlTable(std::string_view uid);
// Every URL answered (a decoded reply; what it holds is not tested here).
bool prefetchOk(const eng::Value& results, const std::vector<std::string>& urls);
// A reply list's entries, each table given `type` (1 on offer, 2 past); anything else is empty.
eng::Value stageRows(const eng::Value& reply, int type);
// A reply list as rows; anything else is empty.
eng::Value listRows(const eng::Value& reply);
// The rules text of the fourth reply.
std::string rulesText(const eng::Value& reply);
// The third "_"-separated part of a tab box's name ("check_type_3" gives 3).
std::optional<int> pageOf(std::string_view boxName);
// Where the rules label's top edge goes and how high the scrolled content is.
float rulesHeight(float textHeight, float viewHeight);

}  // namespace getprize

class GetPrizeLayer final : public UIBase {
    HALL_VIEW(GetPrizeLayer, "hall/layer/GetPrizeLayer")
public:
    // The pre-fetch: the four URLs at once, then done(URL -> reply); a failure toasts and stops.
    static void getWindowHttpData(UIBase* caller, const SendFn& send, std::function<void(const eng::Value&)> done);

    void initUi(const eng::Value& info) override;
    void onEnter() override;
    void onCoustomEvt(const Command& cmd, const EventData& data) override;

    void update(const eng::Value& httpData);
    void updateDbsy(const eng::Value& reply);
    void updateWqjx(const eng::Value& reply);
    void updateGrzx(const eng::Value& reply);
    void updateGzsm(const eng::Value& reply);
    void onNextPage(eng::Widget* box);
    void updateSelfMoney();
    void onUserInfoUpdate(std::string_view body);
    void onClickedShxx();
    void onClickedClose();
    void aniEnter();
    void aniExit(std::function<void()> done = {});
    std::shared_ptr<eng::Text> createTxt(const std::string& msg, float size, eng::Color3B color, float scrollW);

private:
    void fetch();

    struct {
        eng::Node* layer_lock = nullptr;
        eng::Node* panel_content = nullptr;
        eng::Text* prize_cards = nullptr;  // node_jiang_info/txt_value
        eng::Button* btn_close = nullptr;
        eng::Node* img_sel_bg = nullptr;
        std::vector<eng::CheckBox*> tabs;
        std::vector<eng::Node*> pages;
        std::vector<eng::ListView*> lists;  // pages 1 to 3
        eng::Button* btn_shxx = nullptr;
        eng::ScrollView* scroll_notice = nullptr;
    } _n;
    struct {
        std::shared_ptr<RadioButtonCtrl> radio;
    } _c;
    struct {
        bool entered = false;
    } _s;
};
