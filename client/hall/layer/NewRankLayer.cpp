/*
 * Shows a ranking list and a picture, both taken from an array of two replies, under a row of
 * tabs. initUi binds the nodes and selects the first tab to show; from then on each tab event goes
 * through showUiByType, which redraws the tab states and refills list and picture from the stored
 * _info. The free functions pick the needed parts out of the replies and fall back to empty
 * values.
 */
#include "client/hall/layer/NewRankLayer.h"

#include "client/app/manager/SoundManager.h"
#include "client/app/manager/UiManager.h"
#include "client/base/WeakCall.h"
#include "client/hall/HallUi.h"
#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/ValueReader.h"
#include "client/rcs/displayUtils.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ListView.h"

HALL_REGISTER_VIEW(NewRankLayer);

namespace newrank {

ResEntry activityAtlas() {
    return {"plist", "hall/plist/hall_activity_ui.png", "hall/plist/hall_activity_ui.plist", ""};
}

eng::Value weekRows(const eng::Value& replies) {
    // The conditional yields a temporary copy that this reference keeps alive until the function
    // ends. rows may point into that copy, so the result has to be returned by value.
    const eng::Value& first = replies.is_array() && !replies.empty() ? replies[0] : eng::Value();
    const eng::Value& rows = values::field(first, "thisWeek");
    return rows.is_array() ? rows : eng::Value::array();
}

std::string pictureUrl(const eng::Value& replies) {
    const eng::Value& second = replies.is_array() && replies.size() > 1 ? replies[1] : eng::Value();
    return values::asText(values::field(second, "img"), "");
}

}  // namespace newrank

void NewRankLayer::initUi(const eng::Value&) {
    _releaseTable.push_back(newrank::activityAtlas());
    eng::Node* panel = _panel_content;
    addBtnEvt(
        bind(panel, "btn_detail"),
        [](const eng::Value&) { UiManager::Instance().openWindow("hall/layer/ShowDetailLayer"); }, {}, {}, true);
    for (int i = 1; i <= newrank::TAB_COUNT; ++i) {
        auto* tab = bind<eng::CheckBox>(panel, "check_type_" + std::to_string(i));
        // A tab that is not found is still stored as null, so entry i - 1 keeps belonging to tab
        // i.
        _n.tabs.push_back(tab);
        if (!tab) continue;
        // Every selection event, also on the chosen tab, shows the tab again.
        tab->addCheckBoxEventListener(weakCall(this, [i](NewRankLayer& self) {
            self.showUiByType(i);
            SoundManager::Instance().playClickSound();
        }));
    }
    _n.list_rank = bind<eng::ListView>(panel, "list_rank");
    _n.sprite_win = bind(panel, "sprite_win");
    showUiByType(newrank::FIRST_TAB);
}

// Sets every tab from n alone, whatever its check box did on the tap. With n = 2, tab 2 is
// selected and shows sprite_game_n, while the others are cleared and show sprite_game_p.
void NewRankLayer::showUiByType(int n) {
    for (int i = 1; i <= int(_n.tabs.size()); ++i) {
        auto* tab = _n.tabs[i - 1];
        if (!tab) continue;
        const bool on = i == n;
        tab->setSelected(on);
        if (auto* normal = bindOptional(tab, "sprite_game_n")) normal->setVisible(on);
        if (auto* pressed = bindOptional(tab, "sprite_game_p")) pressed->setVisible(!on);
    }
    // The replies are read from _info and not from initUi's parameter, so _info must be set before
    // initUi makes its first call here.
    initRankInfo(newrank::weekRows(_info));
    initImgInfo(newrank::pictureUrl(_info));
}

void NewRankLayer::initRankInfo(const eng::Value& rows) {
    if (!_n.list_rank) return;
    UiManager::Instance().FillListData(std::static_pointer_cast<eng::ListView>(_n.list_rank->shared_from_this()),
                                       "hall.node.NewRankItemNode", newrank::CELL_W, newrank::CELL_H, rows);
}

void NewRankLayer::initImgInfo(const std::string& url) { hallui::showHead(_n.sprite_win, url); }

void NewRankLayer::close() {
    Utils::displayUtils::releaseWebImage();
    // Removal can drop the last reference to this window, so nothing may touch its members
    // afterwards.
    removeFromParent();
}
