#pragma once
// Module "hall/layer/NewRankLayer": the weekly score ranking the lobby's rank button opens with
// its two replies (the rows, the picture beside them). Five tabs that change only the
// highlighting: all of them show the same week.
#include <vector>

#include "client/base/layer/AlertBaseLayer.h"
#include "client/packages/mvc/ResEntry.h"

namespace eng {
class CheckBox;
class ListView;
}  // namespace eng

namespace newrank {
inline constexpr int TAB_COUNT = 5;
inline constexpr int FIRST_TAB = 2;
inline constexpr float CELL_W = 620, CELL_H = 66;
// The atlas the ranking and its explanation panel release.
ResEntry activityAtlas();
// `thisWeek` of the first reply (an empty list when absent) and `img` of the second.
eng::Value weekRows(const eng::Value& replies);
std::string pictureUrl(const eng::Value& replies);
}  // namespace newrank

class NewRankLayer final : public AlertBaseLayer {
    HALL_VIEW(NewRankLayer, "hall/layer/NewRankLayer")
public:
    void initUi(const eng::Value& replies) override;
    void close() override;
    void showUiByType(int n);

private:
    void initRankInfo(const eng::Value& rows);
    void initImgInfo(const std::string& url);

    struct {
        std::vector<eng::CheckBox*> tabs;
        eng::ListView* list_rank = nullptr;
        eng::Node* sprite_win = nullptr;
    } _n;
};
