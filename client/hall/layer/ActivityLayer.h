#pragma once
// Module "hall/layer/ActivityLayer": three static activity pages of its layout behind three tabs
// (the check boxes of "node_check", named a word, "_" and the page number). Exactly one page
// shows at a time.
#include <optional>
#include <string_view>

#include "client/base/layer/AlertBaseLayer.h"

namespace eng {
class CheckBox;
class ListView;
}  // namespace eng

namespace activity {
inline constexpr int PAGES = 3;
// The page a tab names: the number between its first "_" and the next one; none without one.
std::optional<int> pageOf(std::string_view tabName);
}  // namespace activity

class ActivityLayer final : public AlertBaseLayer {
    HALL_VIEW(ActivityLayer, "hall/layer/ActivityLayer")
public:
    void initUi(const eng::Value& info) override;
    void selectActivity(eng::CheckBox* box);

private:
    struct {
        eng::ListView* node_check = nullptr;
        std::vector<eng::CheckBox*> tabs;
        std::vector<eng::Node*> pages;  // active_page_1 .. 3
    } _n;
};
