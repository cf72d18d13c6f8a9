#pragma once
// Module "hall/layer/RuleLayer": the rules of each game as one tall image in a vertical list,
// beside a column of game tabs (RuleGameItemNode). Opened with a game id it starts on that
// game's tab. Only the shown tab's rule image is in the texture cache.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/base/layer/AlertBaseLayer.h"

class RadioButtonCtrl;

namespace eng {
class CheckBox;
class ListView;
class Sprite;
class Widget;
}  // namespace eng

namespace rule {

inline constexpr std::string_view ITEM_MODULE = "hall.node.RuleGameItemNode";
inline constexpr float TAB_WIDTH = 195;
inline constexpr float TAB_HEIGHT = 80;

// The games of the tabs, in tab order.
const std::vector<int>& gameCfg();
// The tab (from 1) of the window parameter read as a number; 1 when no tab has that game.
int firstTab(const eng::Value& param);
// "hall/big/rule/img_rule_" + id + ".png".
std::string ruleImage(int gameId);

}  // namespace rule

class RuleLayer final : public AlertBaseLayer {
    HALL_VIEW(RuleLayer, "hall/layer/RuleLayer")
public:
    void initUi(const eng::Value& info) override;
    void onNextGame(eng::Widget* box, int eventType);
    void onExit() override;

    // The tab whose image is shown (from 1), none before the first.
    std::optional<int> shownTab() const { return _s.last_idx; }

private:
    void showRuleImage(int gameId);

    struct {
        eng::ListView* list_game = nullptr;
        eng::ListView* list_rule = nullptr;
        eng::Node* layout = nullptr;
        eng::Sprite* img = nullptr;
    } _n;
    struct {
        std::shared_ptr<RadioButtonCtrl> tabs;
    } _c;
    struct {
        std::vector<eng::CheckBox*> cb;
        std::optional<int> last_idx;
        std::string shownImage;  // the rule image in the texture cache, empty when none
    } _s;
};
