/*
 * Switches between the activity pages by tab. initUi gathers the page nodes and the check boxes,
 * then selects the first tab; a tap on a tab leads to the same selectActivity. That method brings
 * the tabs into line with the chosen one and shows the page whose number pageOf reads from the
 * tab's name, so tab names and page order must agree.
 */
#include "client/hall/layer/ActivityLayer.h"

#include "client/app/manager/SoundManager.h"
#include "client/base/WeakCall.h"
#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/ValueReader.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ListView.h"

HALL_REGISTER_VIEW(ActivityLayer);

namespace activity {

// "tab_2_x" leaves "2_x" after the first "_", cut at the next one to "2", so page 2. "tab_2" has
// no second "_" and the whole rest is read. "tab_4" is beyond PAGES and gives none.
std::optional<int> pageOf(std::string_view tabName) {
    auto first = tabName.find('_');
    if (first == std::string_view::npos) return std::nullopt;
    std::string_view rest = tabName.substr(first + 1);
    auto n = values::integerOf(rest.substr(0, rest.find('_')));
    if (!n || *n < 1 || *n > PAGES) return std::nullopt;
    return int(*n);
}

}  // namespace activity

void ActivityLayer::initUi(const eng::Value&) {
    _releaseTable = {{"plist", "hall/plist/activity.png", "hall/plist/activity.plist", ""}};
    _n.node_check = bind<eng::ListView>(_panel_content, "node_check");
    for (int i = 1; i <= activity::PAGES; ++i)
        _n.pages.push_back(bind(_panel_content, "active_page_" + std::to_string(i)));
    if (_n.node_check) {
        for (const auto& item : _n.node_check->getItems()) {
            auto* box = dynamic_cast<eng::CheckBox*>(item.get());
            if (!box) continue;
            _n.tabs.push_back(box);
            box->addCheckBoxEventListener(
                weakCall(this, [](ActivityLayer& self, eng::CheckBox* sender, eng::CheckBox::EventType) {
                    self.selectActivity(sender);
                    SoundManager::Instance().playClickSound();
                }));
        }
    }
    // Must follow both loops, since selectActivity walks the pages as well as the tabs.
    if (!_n.tabs.empty()) selectActivity(_n.tabs.front());
}

void ActivityLayer::selectActivity(eng::CheckBox* box) {
    if (_n.node_check) _n.node_check->setScrollBarEnabled(false);
    for (eng::CheckBox* tab : _n.tabs) {
        const bool chosen = tab == box;
        // Set on the tapped tab too, so tapping the tab already chosen leaves it chosen.
        tab->setSelected(chosen);
        if (auto* n = bindOptional(tab, "sprite_n")) n->setVisible(chosen);
        if (auto* p = bindOptional(tab, "sprite_p")) p->setVisible(!chosen);
    }
    // Page numbers start at 1 and the vector at 0: page 2 shows _n.pages[1]. A null box or a name
    // without a valid number hides all the pages.
    const auto page = box ? activity::pageOf(box->getName()) : std::nullopt;
    for (std::size_t i = 0; i < _n.pages.size(); ++i)
        if (_n.pages[i]) _n.pages[i]->setVisible(page && std::size_t(*page) == i + 1);
}
