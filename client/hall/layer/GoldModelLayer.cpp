/*
 * Picks a starting game from the check boxes in the layout, asks the server for its rooms and lays
 * the answered levels out as cards. Three sources lead into selectGame: a tap on a box, the
 * refresh button and a finished download. The requests are not paired with their answers here;
 * replies come back through onCoustomEvt, which hands the zone detail to showLevels. _selected is
 * shared by start-up, refresh and selection, while _listBuilt keeps the cards from being built
 * twice.
 */
#include "client/hall/layer/GoldModelLayer.h"

#include <algorithm>

#include "client/app/manager/GameManager.h"
#include "client/app/manager/UiManager.h"
#include "client/app/models/gameConfig.h"
#include "client/base/WeakCall.h"
#include "client/cmd/CMD.h"
#include "client/common/other/ServerMessage.h"
#include "client/hall/GoldTimesScene.h"
#include "client/hall/HallBaseScene.h"
#include "client/hall/HallHelpers.h"
#include "client/hall/HallSocket.h"
#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/ValueReader.h"
#include "engine/platform/ModuleRegistry.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"

HALL_REGISTER_VIEW(GoldModelLayer);

using values::field;

namespace goldmodel {

// A stored id counts only while it is still installed. With games 7 and 9 installed, a stored 9
// gives 9, while a stored 3 or the default 0 gives 7.
std::optional<std::int64_t> firstGame(std::int64_t stored, const std::vector<std::int64_t>& installed) {
    if (std::find(installed.begin(), installed.end(), stored) != installed.end()) return stored;
    if (installed.empty()) return std::nullopt;
    return installed.front();
}

std::vector<eng::Value> cardRows(const eng::Value& zoneDetail, const eng::Value& gameId) {
    std::vector<eng::Value> rows;
    const eng::Value& infos = field(zoneDetail, "timesInfos");
    if (!infos.is_array()) return rows;
    for (std::size_t i = 0; i < infos.size(); ++i) {
        // A new row opens at levels 0, 4, 8 and so on, before anything is appended, so rows.back()
        // always exists and no row stays empty. Six levels give one row of four and one of two.
        if (i % CARDS_PER_ROW == 0) rows.push_back(eng::Value::array());
        const eng::Value& level = infos[i];
        rows.back().push_back({{"gameId", gameId},
                               {"minNeed", field(level, "minNeed")},
                               {"timesType", field(level, "timesType")},
                               {"baseNum", field(level, "yazhu")}});
    }
    return rows;
}

// With cells 250 wide, column 1 is centred at x 125 and column 4 at 875, which fills the 1000 wide
// row exactly; y is 92.5 for each column.
eng::Vec2 cardCentre(int column) {
    return {CELL_WIDTH / 2 + CELL_WIDTH * static_cast<float>(column - 1), ROW_HEIGHT / 2};
}

}  // namespace goldmodel

void GoldModelLayer::initUi(const eng::Value& info) {
    auto* left = bind(resNode, "Image_left");
    auto* right = bind(resNode, "Image_right");
    if (auto* boxes = bind(left, "node_check")) {
        for (const auto& child : boxes->getChildren()) {
            auto* box = dynamic_cast<eng::CheckBox*>(child.get());
            // The game id comes from the box's name, so a child that is not a check box, or whose
            // name yields no id, is left out of the map and gets no listener.
            auto id = box ? goldrooms::gameIdOfTab(box->getName()) : std::nullopt;
            if (!id) continue;
            _n.check_game_[*id] = box;
            // Only installed games become candidates for the first selection, but every box with
            // an id stays tappable.
            if (GameManager::Instance().isGameExit(*id)) _games.push_back(*id);
            box->addCheckBoxEventListener(
                weakCall(this, [id = *id](GoldModelLayer& self, eng::CheckBox*, auto) { self.selectGame(id); }));
        }
    }
    _n.list_game = bind<eng::ListView>(bind(resNode, "node_mid"), "list_game");
    auto close = [](GoldModelLayer& self) { self.close(); };
    addBtnEvt(bind<eng::Button>(right, "btn_return"), weakCall(this, close));
    addBtnEvt(bind<eng::Button>(right, "btn_quit"), weakCall(this, close));
    addBtnEvt(bind<eng::Button>(right, "btn_reflush"), weakCall(this, [](GoldModelLayer& self) {
                  if (self._selected) self.selectGame(*self._selected);
              }));

    const auto stored = eng::UserDefault::instance().getIntegerForKey(goldrooms::SELECT_GAME_KEY, 0);
    // Needs _games filled by the loop above. When nothing is installed the result is empty, equals
    // no id in the loop below, and so leaves each box unselected.
    _selected = goldmodel::firstGame(stored, _games);
    for (const auto& [id, box] : _n.check_game_) box->setSelected(_selected == id);
    (void)info;
}

void GoldModelLayer::onEnter() {
    UIBase::onEnter();
    addCustomEvent();
    // Without an installed game there is no selection, and no request goes out.
    if (_selected) HallSocket::Instance().getGameServer(*_selected, gameConfig::gameType::GOLD);
}

void GoldModelLayer::selectGame(std::int64_t gameId) {
    // Stored before the installed check, so a game that still has to be downloaded is already the
    // selected one and the refresh button repeats its prompt.
    _selected = gameId;
    for (const auto& [id, box] : _n.check_game_) {
        const bool chosen = id == gameId;
        box->setSelected(chosen);
        hall::showTabLook(box, chosen, "sprite_game_n", "sprite_game_p");
    }
    if (GameManager::Instance().isGameExit(gameId)) {
        HallSocket::Instance().getGoldList(gameId, goldmodel::ROOM_LIST_LEVEL, goldmodel::ROOM_LIST_KIND);
        return;
    }
    // The game id travels with the alert. Once DOWNLOAD_GAME_FINISH reports that id, selectGame
    // runs again and this time takes the room list branch.
    UiManager::Instance().showAlert(std::string(hallbase::DOWNLOAD_QUESTION),
                                    std::string(CMD::USER_DEFINE::DOWNLOAD_GAME), {}, eng::Value(gameId));
}

void GoldModelLayer::onCoustomEvt(const Command& cmd, const EventData& data) {
    if (cmd == CMD::GATE_SERVER::RES_GET_GAMEZONE_DETAIL) showLevels(data.bytes());
    else if (cmd == CMD::USER_DEFINE::DOWNLOAD_GAME_FINISH) {
        // Downloads of games that have no box in this window are ignored.
        if (auto id = values::asInteger(data.value()); id && _n.check_game_.count(*id)) selectGame(*id);
    } else if (cmd == CMD::GATE_SERVER::RES_GAME_ROOM_LIST) {
        servermessage::decode("ResGameRoomList", data.bytes(), "gold room list");  // read, nothing shown
    }
}

void GoldModelLayer::showLevels(std::string_view body) {
    // Built from the first zone-detail message only; later ones change nothing here.
    if (_listBuilt) return;
    auto message = servermessage::decode("ResGetGameZoneDetail", body, "gold room list");
    if (!message || !_n.list_game) return;
    // Set only after the message decoded and the list was found, so a failed attempt leaves the
    // next message free to build the cards.
    _listBuilt = true;
    _n.list_game->removeAllItems();
    // Each card gets the window's own parameter _info as its game id, whatever box is selected at
    // that moment.
    for (const auto& cards : goldmodel::cardRows(*message, _info)) {
        auto row = eng::Layout::create();
        row->setContentSize({goldmodel::ROW_WIDTH, goldmodel::ROW_HEIGHT});
        for (std::size_t i = 0; i < cards.size(); ++i) {
            auto made = eng::ModuleRegistry::instance().create(goldrooms::CARD_MODULE, std::any(), cards[i]);
            if (!made.ok()) continue;
            // The position follows the level's index, not the number of cards made, so a card that
            // fails to load leaves its cell empty and the others keep their columns.
            made.view->setPosition(goldmodel::cardCentre(static_cast<int>(i + 1)));
            row->addChild(made.view);
        }
        _n.list_game->pushBackCustomItem(row);
    }
}
