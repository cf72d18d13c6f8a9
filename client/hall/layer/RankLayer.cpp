/*
 * Slides a side panel into view and fills one table with either the club or the player ranking.
 * initUi wires the buttons, the table callbacks and the two event listeners, selects the club tab
 * and starts the slide. The club ranking is requested when the slide ends, the player ranking when
 * its tab is shown with nothing stored. Replies travel as custom events to onRank, which stores
 * them per tab and copies the visible one to _showList. The table callbacks read _showList and
 * chosenTab(), so the two have to agree before reload() runs.
 */
#include "client/hall/layer/RankLayer.h"

#include "client/base/WeakCall.h"
#include "client/hall/HallHttp.h"
#include "client/hall/HallUi.h"
#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/DataUtils.h"
#include "client/rcs/TableView.h"
#include "client/rcs/Utils.h"
#include "client/rcs/ValueReader.h"
#include "engine/action/CallFunc.h"
#include "engine/action/MoveBy.h"
#include "engine/action/Sequence.h"
#include "engine/core/Log.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/TimelinePlayer.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"

HALL_REGISTER_VIEW(RankLayer);

namespace rankpanel {

// index counts from 0 and the shown rank from 1, so row 0 reads "1". The rank is just the position
// in the list: rows appear in the order the reply had, with no sorting here.
Cell cellOf(Tab tab, const eng::Value& row, int index) {
    using values::asText;
    using values::field;
    Cell c;
    c.index = std::to_string(index + 1);
    c.head = asText(field(row, "head_image_url"), "");
    if (tab == Tab::Club) {
        c.name = asText(field(row, "club_name"), "");
        c.count = asText(field(row, "liveness"), "");
    } else {
        c.name = Utils::dataUtils::utf8subEx(asText(field(row, "nickname"), ""), 1, 6);
        c.count = asText(field(row, "big_winner_times"), "");
    }
    return c;
}

// Only the two resting states give an animation, so a tap in mid-move cannot restart the timeline.
std::optional<std::string> toggleAnimation(Toggle state) {
    if (state == Toggle::Out) return "in";
    if (state == Toggle::In) return "out";
    return std::nullopt;
}

}  // namespace rankpanel

namespace {
constexpr const char* kCellLayout = "hall/node/RankListNode";
constexpr const char* kCellItem = "item";
constexpr int kTimelineTag = 0x524b;
}  // namespace

void RankLayer::initUi(const eng::Value&) {
    _releaseTable.push_back({"plist", "hall/plist/rank.png", "hall/plist/rank.plist", ""});
    eng::Node* root = getResourceNode();
    _n.img_bg = bind(root, "img_bg");
    _n.layout_cover = bind(root, "layout_cover");
    _n.btn_club = bind<eng::Button>(root, "btn_club");
    _n.btn_player = bind<eng::Button>(root, "btn_player");
    _n.node_club = bind(root, "node_club");
    _n.node_player = bind(root, "node_player");
    _n.btn_rank = bind(root, "btn_rank");
    _n.node_rank = bind(root, "node_rank");
    addBtnEvt(_n.layout_cover, weakCall(this, &RankLayer::layout_cover_btn_callback));
    addBtnEvt(_n.btn_club, weakCall(this, [](RankLayer& self) { self.initShowBtn(self._n.btn_club); }));
    addBtnEvt(_n.btn_player, weakCall(this, [](RankLayer& self) { self.initShowBtn(self._n.btn_player); }));
    addBtnEvt(_n.btn_rank, weakCall(this, &RankLayer::btn_rank_btn_callback));

    registerTableNum("tableview_num_callback", [this](TableView&) { return int(_showList.size()); });
    registerTableSize("tableview_size_callback", [](TableView&, int) {
        return eng::Size{rankpanel::CELL_W, rankpanel::CELL_H};
    });
    registerTableIndex("tableview_index_callback", [this](TableView& t, int idx) { return cellAt(t, idx); });
    if (auto* list = bind<eng::ListView>(root, "listview")) {
        auto table = TableView::create(list->getContentSize());
        // shared_from_this() needs a shared_ptr that already owns the layer, so initUi cannot be
        // called from a constructor.
        table->initWithListView(list, std::static_pointer_cast<RankLayer>(shared_from_this()));
        table->setVerticalFillOrder(eng::TableView::VerticalFillOrder::TOP_DOWN);
        _n.tableview = table.get();
    }

    addCustomEvent();
    // The listener key is the event name plus a suffix, here "get_club_rank_evt_listener".
    // request() sends under the same constant, which is how a reply finds its listener.
    registerEvtListener(
        std::string(rankpanel::CLUB_EVENT) + "_evt_listener",
        weakCall(this, [](RankLayer& self, const EventData& d) { self.onRank(rankpanel::Tab::Club, d); }));
    registerEvtListener(
        std::string(rankpanel::PLAYER_EVENT) + "_evt_listener",
        weakCall(this, [](RankLayer& self, const EventData& d) { self.onRank(rankpanel::Tab::Player, d); }));

    // Nothing is stored yet, so this selects the tab and shows an empty table; the club request
    // waits for the end of the slide.
    initShowBtn(_n.btn_club);
    outAction();
}

// The null test matters when btn_player was not found: with no choice made, null would equal null
// and give Player. Whatever is not the player button counts as Club.
rankpanel::Tab RankLayer::chosenTab() const {
    return _choose_btn && _choose_btn == _n.btn_player ? rankpanel::Tab::Player : rankpanel::Tab::Club;
}

void RankLayer::outAction() {
    if (_n.layout_cover) _n.layout_cover->setVisible(true);
    if (!_n.img_bg) return;
    // True means a slide is running, and the cover ignores taps for that time.
    _actionover = true;
    _n.img_bg->runAction(eng::Sequence::create(eng::MoveBy::create(rankpanel::SLIDE_TIME, {rankpanel::SLIDE, 0}),
                                               eng::CallFunc::create(weakCall(this, [](RankLayer& self) {
                                                   // Asking only now means the first club reply cannot
                                                   // reload the table while the panel is still moving.
                                                   self._actionover = false;
                                                   self.request("url_getClubRank", rankpanel::CLUB_EVENT);
                                               }))));
}

// Moves the panel back by the distance outAction moved it, then removes the layer. The flag is not
// cleared again, so a second cover tap can neither start another slide nor run the close callback
// twice.
void RankLayer::inAction() {
    if (!_n.img_bg) {
        removeFromParent();
        return;
    }
    _actionover = true;
    _n.img_bg->runAction(
        eng::Sequence::create(eng::MoveBy::create(rankpanel::SLIDE_TIME, {-rankpanel::SLIDE, 0}),
                              eng::CallFunc::create(weakCall(this, [](RankLayer& self) { self.removeFromParent(); }))));
}

void RankLayer::layout_cover_btn_callback() {
    if (_actionover) return;
    if (_closeCallback) _closeCallback();
    inAction();
}

void RankLayer::initShowBtn(eng::Button* chosen) {
    _choose_btn = chosen;
    for (auto* btn : {_n.btn_club, _n.btn_player}) {
        if (!btn) continue;
        const bool on = btn == chosen;
        btn->setBright(on);
        // The chosen tab's button takes no touches, so tapping the current tab does not reload it.
        btn->setTouchEnabled(!on);
    }
    const auto tab = chosenTab();
    if (_n.node_club) _n.node_club->setVisible(tab == rankpanel::Tab::Club);
    if (_n.node_player) _n.node_player->setVisible(tab == rankpanel::Tab::Player);
    const auto& stored = tab == rankpanel::Tab::Club ? _club_rank : _player_rank;
    _showList = stored ? *stored : eng::Value::array();
    // A reply without rows is stored as an empty array, which still counts as stored, so an empty
    // ranking is not requested again on the next switch.
    if (tab == rankpanel::Tab::Player && !_player_rank) request("url_getPlayerRank", rankpanel::PLAYER_EVENT);
    reload();
}

void RankLayer::request(const char* urlKey, const char* event) {
    auto url = hallhttp::endpoint(urlKey);
    if (!url) return;
    // The reply handler runs later and keeps its own copy of the name. It forwards the reply as an
    // event and does not touch the layer itself.
    std::string name = event;
    Utils::utils::sendHpptRequestEx(
        *url, [name](const eng::Value& reply) { Utils::utils::sendCustomEvt(name, reply); }, {}, true,
        UIBase::getSendFn(), this);
}

void RankLayer::onRank(rankpanel::Tab tab, const EventData& data) {
    const eng::Value& rows = values::field(data.value(), "data");
    eng::Value list = rows.is_array() ? rows : eng::Value::array();
    (tab == rankpanel::Tab::Club ? _club_rank : _player_rank) = list;
    // A reply for the hidden tab is only stored. If the user goes back to clubs before the player
    // reply arrives, the club rows stay, and the players appear on the next switch.
    if (tab == chosenTab()) _showList = list;
    reload();
}

void RankLayer::reload() {
    if (_n.tableview) _n.tableview->reloadData();
}

// Reuses a cell when the table has one to spare and loads the layout only for a new one. If
// loading fails the cell stays without an item, and the check below returns it blank.
std::shared_ptr<eng::TableViewCell> RankLayer::cellAt(TableView& table, int idx) {
    auto cell = table.dequeueCell();
    if (!cell) {
        cell = eng::TableViewCell::create();
        auto made = eng::LayoutLoader::load(kCellLayout);
        if (!made) {
            eng::log::error(made.error);
            return cell;
        }
        made.node->setName(kCellItem);
        made.node->setPosition(rankpanel::CELL_W / 2, rankpanel::CELL_H / 2);
        cell->addChild(made.node);
    }
    eng::Node* item = cell->getChildByName(kCellItem);
    if (!item || idx < 0 || std::size_t(idx) >= _showList.size()) return cell;
    const auto tab = chosenTab();
    const auto c = rankpanel::cellOf(tab, _showList[idx], idx);
    auto text = [&](const char* name, const std::string& value) {
        if (auto* t = mvc::bind<eng::Text>(item, name, kCellLayout)) t->setString(value);
    };
    // A reused cell may last have shown the other tab, so both nodes are set each time.
    if (auto* n = mvc::bind(item, "node_club", kCellLayout)) n->setVisible(tab == rankpanel::Tab::Club);
    if (auto* n = mvc::bind(item, "node_player", kCellLayout)) n->setVisible(tab == rankpanel::Tab::Player);
    if (auto* head = mvc::bind<eng::Sprite>(item, "spr_head", kCellLayout)) {
        // The default picture goes in first, so a reused cell does not start from the previous
        // row's head.
        head->setSpriteFrame(rankpanel::DEFAULT_HEAD);
        hallui::showHead(head, c.head);
    }
    text("text_index", c.index);
    text(tab == rankpanel::Tab::Club ? "text_club_name" : "text_player_name", c.name);
    text("text_h", c.count);
    return cell;
}

void RankLayer::btn_rank_btn_callback() {
    auto animation = rankpanel::toggleAnimation(_rankState);
    if (!animation || !_n.node_rank) return;
    // Created on the first tap and then kept. When creation fails the state has not changed yet,
    // so the next tap tries again.
    if (!_timeline) {
        _timeline = eng::LayoutLoader::createTimeline(std::string(RESOURCE_FILENAME));
        if (!_timeline) return;
        _timeline->setTag(kTimelineTag);
        // These two frame events are the only way out of the moving states. A timeline without
        // "inEnd" or "outEnd" would leave the button ignoring every later tap.
        _timeline->setFrameEventCallFunc(weakCall(this, [](RankLayer& self, const std::string& name, int) {
            if (name == "inEnd") {
                self._rankState = rankpanel::Toggle::In;
            } else if (name == "outEnd") {
                self._rankState = rankpanel::Toggle::Out;
                if (self._n.node_rank) self._n.node_rank->setVisible(false);
            }
        }));
        getResourceNode()->runAction(_timeline);
    }
    if (*animation == "in") {
        _n.node_rank->setVisible(true);
        // The state changes before play(), so an end event cannot be overwritten by a late
        // MovingIn. A full cycle is Out, MovingIn, In, MovingOut, Out.
        _rankState = rankpanel::Toggle::MovingIn;
    } else {
        _rankState = rankpanel::Toggle::MovingOut;
    }
    _timeline->play(*animation, false);
}
