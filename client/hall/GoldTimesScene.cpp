/*
 * Drives the gold rooms from tab to wait layer. A game tab fills the play-way list, empties the
 * card grid and asks the hall base whether the game is present; the base answers through joinGame,
 * at once or after a download, and only then are the levels requested. The server's zone-detail
 * message comes back through onExtendEvt and becomes the cards. A join event, also received there,
 * gets the chosen play way added and opens the wait layer it names. The selected game and play-way
 * group live in _s, the last requested game in _selectGameId.
 */
#include "client/hall/GoldTimesScene.h"

#include <algorithm>

#include "client/app/manager/SoundManager.h"
#include "client/app/manager/UiManager.h"
#include "client/app/models/gameConfig.h"
#include "client/base/WeakCall.h"
#include "client/cmd/CMD.h"
#include "client/common/control/RadioButtonCtrl.h"
#include "client/common/other/ServerMessage.h"
#include "client/hall/HallHelpers.h"
#include "client/hall/HallSocket.h"
#include "client/hall/layer/NoticeLayer.h"
#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/ValueReader.h"
#include "engine/action/Actions.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ScrollView.h"

HALL_REGISTER_VIEW(GoldTimesScene);

using values::field;

namespace goldrooms {

// Needs at least two underscores; a name with fewer, or with a third field that is no integer,
// gives nullopt and is no game tab.
std::optional<std::int64_t> gameIdOfTab(std::string_view name) {
    const std::size_t first = name.find('_');
    if (first == std::string_view::npos) return std::nullopt;
    const std::size_t second = name.find('_', first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    // Without a further "_" the count is npos less a little, which substr cuts to the rest of the
    // name. In "check_game_8847" the second "_" is at 10, so the text from 11 on is "8847"; in
    // "check_game_8847_x" the next one is at 15 and the count is 15 - 10 - 1 = 4.
    const std::string_view third = name.substr(second + 1, name.find('_', second + 1) - second - 1);
    return values::integerOf(third);
}

eng::Value levelCards(const eng::Value& zoneDetail) {
    const eng::Value& infos = field(zoneDetail, "timesInfos");
    std::vector<eng::Value> levels;
    if (infos.is_array()) levels.assign(infos.begin(), infos.end());
    // The sort must be stable to keep message order among equal types. A timesType that does not
    // read as an integer sorts as 0, though the card still gets the original value.
    std::stable_sort(levels.begin(), levels.end(), [](const eng::Value& a, const eng::Value& b) {
        return values::asInteger(field(a, "timesType"), 0) < values::asInteger(field(b, "timesType"), 0);
    });
    eng::Value cards = eng::Value::array();
    for (const auto& level : levels)
        cards.push_back({{"gameId", field(zoneDetail, "gameId")},
                         {"minNeed", field(level, "minNeed")},
                         {"timesType", field(level, "timesType")},
                         {"baseNum", field(level, "yazhu")}});
    return cards;
}

eng::Value playWayRows(std::int64_t gameId) {
    eng::Value rows = eng::Value::array();
    const auto& ways = gameConfig::gameConfig().goldWfCfg;
    auto it = ways.find(static_cast<int>(gameId));
    if (it == ways.end()) return rows;
    // idx counts from 1, in step with the selectBtn(1) and the default play key of 1 used by the
    // scene.
    for (std::size_t i = 0; i < it->second.size(); ++i)
        rows.push_back({{"gameid", gameId}, {"idx", static_cast<int>(i + 1)}});
    return rows;
}

}  // namespace goldrooms

// The same armature is listed again in _releaseTable, so a changed path has to be changed in both
// places.
ResList GoldTimesScene::armatureTable() const {
    return {{"armatrue-xml", "hall/move/CHE00.png", "hall/move/CHE00.plist", "hall/move/CHE0"}};
}

// Runs from the base's initUi, after _bar is bound and before doEnter, so the top bar can be used
// here and the tab group exists when doEnter schedules the first selection.
void GoldTimesScene::doInitUi(const eng::Value&) {
    _releaseTable = {{"image", "hall/number/num_gold_df.png", "", ""},
                     {"image", "hall/number/num_gold_zr.png", "", ""},
                     {"image", "hall/image/big/hall_bg.png", "", ""},
                     {"plist", "hall/plist/glodGame_ui.png", "hall/plist/glodGame_ui.plist", ""},
                     {"armatrue-xml", "hall/move/CHE00.png", "hall/move/CHE00.plist", "hall/move/CHE0"},
                     {"plist", "hall/move/CHE00.png", "hall/move/CHE00.plist", ""}};
    auto* top = _bar.node_top;
    auto on = [this](eng::Node* parent, std::string_view name, auto action) {
        addBtnEvt(bind<eng::Button>(parent, name), weakCall(this, action));
    };
    on(top, "btn_recharge1", [](GoldTimesScene& s) { s.openShop(2); });
    on(top, "btn_recharge2", [](GoldTimesScene& s) { s.openShop(1); });
    on(top, "btn_logout", &GoldTimesScene::returnNext);
    on(top, "btn_setting", [](GoldTimesScene& s) { s.openWindow("common/layer/SetLayer"); });
    on(top, "btn_notice", [](GoldTimesScene& s) {
        NoticeLayer::getWindowHttpData(&s, getSendFn(), [](const eng::Value& data) {
            UiManager::Instance().openWindow("hall.layer.NoticeLayer", {{"httpData", data}});
        });
    });
    on(top, "btn_back", &GoldTimesScene::returnLast);

    _n.node = bind(resNode, "node");
    _n.node_game = bind(_n.node, "node_game");
    RadioButtonCtrl::BtnTable tabs;
    if (_n.node_game) {
        for (const auto& child : _n.node_game->getChildren()) {
            auto* tab = dynamic_cast<eng::CheckBox*>(child.get());
            auto id = tab ? goldrooms::gameIdOfTab(tab->getName()) : std::nullopt;
            // Children that are no check box or carry no id in their name stay out of both the map
            // and the group.
            if (!id) continue;
            _n.node_game_[*id] = tab;
            tabs.emplace_back(*id, tab);
        }
    }
    // Built even when node_game is missing, since doEnter calls through the pointer without
    // testing it.
    _c.node_game = hall::radioGroup(std::move(tabs), weakOf(this),
                                    weakCall(this, [](GoldTimesScene& self, eng::Widget* tab) {
                                        // The cast holds because only check boxes were put into
                                        // the table above.
                                        self.onNextGame(static_cast<eng::CheckBox*>(tab));
                                    }));
    _n.node_check = bind<eng::ListView>(bind(_n.node, "Image_left"), "node_check");
    _n.sv_roomlist = bind<eng::ScrollView>(_n.node, "sv_roomlist");
}

void GoldTimesScene::doEnter() {
    enterHallState();
    // The delay runs on the scene itself and not on _n.node, because showEnterMover, called right
    // after doEnter, stops that node's actions and would cancel the first selection.
    runAction(eng::Sequence::create(eng::DelayTime::create(goldrooms::FIRST_TAB_DELAY),
                                    eng::CallFunc::create(weakCall(this, [](GoldTimesScene& self) {
                                        self._c.node_game->selectBtn(gameConfig::gameId::TLY);
                                    }))));
    SoundManager::Instance().playBgMusicByKey(SoundManager::MUSIC.at("hall_bg_music"));
}

void GoldTimesScene::onNextGame(eng::CheckBox* tab) {
    if (!tab) return;
    auto id = goldrooms::gameIdOfTab(tab->getName());
    // A repeated choice of the current tab ends here, so it neither resets the play way nor asks
    // for the levels again.
    if (!id || id == _s.last_game_idx) return;
    _s.last_game_idx = id;
    for (const auto& [gameId, box] : _n.node_game_) box->setSelected(gameId == *id);

    auto list = std::static_pointer_cast<eng::ListView>(weakOf<eng::Node>(_n.node_check).lock());
    auto items = UiManager::Instance().FillListData(list, goldrooms::WAY_MODULE, goldrooms::WAY_WIDTH,
                                                    goldrooms::WAY_HEIGHT, goldrooms::playWayRows(*id));
    // The old pointers belong to the previous game's rows and must go before the new boxes are
    // collected.
    _s.cur_wf_node_.clear();
    for (const auto& item : items)
        if (auto* cb = mvc::bindOptional<eng::CheckBox>(item.get(), "cb", goldrooms::WAY_MODULE))
            _s.cur_wf_node_.push_back(cb);
    // Each game gets a fresh group over its own boxes, and choosing entry 1 below puts playKey
    // back to the first way instead of carrying over the last game's choice.
    _s.cur_wf_ctrl = hall::radioGroup(RadioButtonCtrl::numbered(_s.cur_wf_node_), weakOf(this),
                                      weakCall(this, [](GoldTimesScene& self, eng::Widget* box) {
                                          self.onNextWf(static_cast<eng::CheckBox*>(box));
                                      }));
    _s.cur_wf_ctrl->selectBtn(1);

    // The old cards go now, because new ones come only with the server's answer, and for a game
    // still to be downloaded not before that has finished. Otherwise the previous game's levels
    // would stand under the new tab.
    if (_n.sv_roomlist) _n.sv_roomlist->removeAllChildren();
    isGameExit(*id);
}

void GoldTimesScene::onNextWf(eng::CheckBox* chosen) {
    for (auto* box : _s.cur_wf_node_) hall::showTabLook(box, box == chosen, "img_p", "img_n");
}

// Before any game tab has built a play-way group the key is 1.
eng::Value GoldTimesScene::playKey() const {
    return _s.cur_wf_ctrl ? _s.cur_wf_ctrl->getSelectedIndex() : eng::Value(1);
}

// The base calls this when the game is present and again when its download has finished. Here
// joining means only asking for the room levels; the wait layer opens later, in joinGoldGame.
void GoldTimesScene::joinGame(std::int64_t gameId) { reflush(gameId); }

void GoldTimesScene::reflush(std::optional<std::int64_t> gameId) {
    if (gameId) _selectGameId = gameId;
    // A call without an id repeats the last request, and does nothing when there has been none.
    if (!_selectGameId) return;
    HallSocket::Instance().getGameServer(*_selectGameId, gameConfig::gameType::GOLD);
    // Kept for the older room list; written to disk with the next flush.
    eng::UserDefault::instance().setIntegerForKey(goldrooms::SELECT_GAME_KEY, *_selectGameId);
}

// Gets the commands that the base's onCoustomEvt does not handle itself. The server message is
// read as bytes, the client's own join event as a value.
void GoldTimesScene::onExtendEvt(const Command& cmd, const EventData& data) {
    if (cmd == CMD::GATE_SERVER::RES_GET_GAMEZONE_DETAIL) onGoldGameTimesReturn(data.bytes());
    else if (cmd == CMD::USER_DEFINE::JOIN_GOLD_GAME) joinGoldGame(data.value());
}

void GoldTimesScene::onGoldGameTimesReturn(std::string_view body) {
    // Every zone-detail message refills the grid, whichever request it answers.
    auto message = servermessage::decode("ResGetGameZoneDetail", body, "gold rooms");
    // A message that cannot be decoded leaves the grid as it is.
    if (!message) return;
    showRoomList(goldrooms::levelCards(*message));
}

void GoldTimesScene::showRoomList(const eng::Value& cards) {
    auto grid = std::static_pointer_cast<eng::ScrollView>(weakOf<eng::Node>(_n.sv_roomlist).lock());
    UiManager::Instance().FillGridDataInScrollView(grid, goldrooms::CARD_MODULE, goldrooms::CELL_WIDTH,
                                                   goldrooms::CELL_HEIGHT, goldrooms::GRID_COLUMNS,
                                                   UiManager::DIRECTION::VERTICAL, cards);
}

void GoldTimesScene::joinGoldGame(const eng::Value& joinData) {
    const std::string waitLayer = values::asText(field(joinData, "waitLayer"), "");
    // Without a wait layer to open, the join is dropped silently.
    if (waitLayer.empty()) return;
    eng::Value joinInfo = field(joinData, "joinInfo");
    // The play way is read at the moment of joining, so a change made after the cards were filled
    // still counts.
    joinInfo["playKey"] = playKey();
    openWindow(waitLayer, joinInfo);
}

void GoldTimesScene::returnNext() { askLogout(); }

void GoldTimesScene::returnLast() {
    // The next scene is entered only from the callback, after the bar and the content have had
    // their 0.5 seconds to leave.
    showOutMover(weakCall(this, [](GoldTimesScene& self) { self.enterScene("hall/HallScene"); }));
}

void GoldTimesScene::showEnterMover() {
    moveBar(_bar.node_top, goldrooms::TOP_MOVE, 0, goldrooms::ENTER_MOVER);
    if (auto* node = _n.node) {
        // Stops a fade still under way, which would otherwise go on changing the opacity against
        // the new one. Cascading makes the children fade with the node.
        node->stopAllActions();
        node->setCascadeOpacityEnabled(true);
        node->setOpacity(0);
        node->runAction(eng::FadeTo::create(goldrooms::ENTER_MOVER, 255));
    }
}

void GoldTimesScene::showOutMover(std::function<void()> callback) {
    moveBar(_bar.node_top, 0, goldrooms::TOP_MOVE, goldrooms::ENTER_MOVER);
    if (auto* node = _n.node) {
        node->stopAllActions();
        node->setCascadeOpacityEnabled(true);
        node->setOpacity(255);
        node->runAction(eng::FadeTo::create(goldrooms::ENTER_MOVER, 0));
    }
    // The wait is as long as both movements and runs on the scene, so the callback comes even when
    // the bar or the content node is missing.
    runAction(eng::Sequence::create(eng::DelayTime::create(goldrooms::ENTER_MOVER),
                                    eng::CallFunc::create([callback = std::move(callback)] {
                                        if (callback) callback();
                                    })));
}
