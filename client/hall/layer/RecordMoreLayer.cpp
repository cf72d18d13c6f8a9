/*
 * Lists the rounds played in a room with each player's score, and opens the replay of a round.
 * initUi asks ClubHttp for the rounds; the reply arrives at record_log_evt_listener, which sorts
 * the scores, stores the result in _showMessage and reloads the table. cellAt draws from that
 * list, and its button asks for the moves of one round. That second reply arrives at
 * remark_move_evt_listener, which opens the loading window or offers the download of the game. The
 * functions in recordmore only turn values into other values and do not touch the layer.
 */
#include "client/hall/layer/RecordMoreLayer.h"

#include <algorithm>

#include "client/app/manager/GameManager.h"
#include "client/app/manager/UiManager.h"
#include "client/app/models/gameConfig.h"
#include "client/base/WeakCall.h"
#include "client/club/ClubData.h"
#include "client/club/ClubHttp.h"
#include "client/cmd/CMD.h"
#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/DataUtils.h"
#include "client/rcs/TableView.h"
#include "client/rcs/ValueReader.h"
#include "engine/core/Log.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"

HALL_REGISTER_VIEW(RecordMoreLayer);

namespace recordmore {

namespace {
constexpr const char* kCellLayout = "hall/node/RecordListItemNode";
constexpr const char* kScoreLayout = "hall/node/RecordListItemNodeNode";
constexpr const char* kCellItem = "item";

// An entry without a usable winScore counts as 0, both for sorting and for the sign shown.
double scoreOf(const eng::Value& entry) { return values::asNumber(values::field(entry, "winScore"), 0); }
}  // namespace

// Works on a copy, so the event's payload stays as it came. The rounds keep their order; only the
// scores inside each are sorted, highest first: -5, 12, 3 becomes 12, 3, -5. Data that is not an
// array gives an empty list.
eng::Value sortedRounds(const EventData& payload) {
    const eng::Value& data = values::field(payload.value(), "data");
    eng::Value rounds = data.is_array() ? data : eng::Value::array();
    for (auto& round : rounds) {
        // A round without a score list is skipped here but stays in the result, so it still gets
        // its row.
        if (!round.is_object() || !round.contains("personScores") || !round["personScores"].is_array()) continue;
        auto& scores = round["personScores"];
        // The stable sort keeps players with equal scores in the order they were sent.
        std::stable_sort(scores.begin(), scores.end(),
                         [](const eng::Value& a, const eng::Value& b) { return scoreOf(a) > scoreOf(b); });
    }
    return rounds;
}

// Decides only whether a row's button is active. An id that does not read as an integer is not
// replayable. A new game needs its id in this list before its rounds can be opened.
bool isReplayable(const eng::Value& gameId) {
    namespace id = gameConfig::gameId;
    static constexpr int games[] = {id::TLYZONE,     id::FIGHT_THE_LANDLORD,
                                    id::XUE_ZHAN_MJ, id::YAO_DI_REN,
                                    id::RC_MAJIANG,  id::PDK,
                                    id::YYMJ,        id::YYHZ,
                                    id::DDH,         id::GZ,
                                    id::GAMJ,        id::FIGHT14,
                                    id::PSDSSC};
    auto g = values::asInteger(gameId);
    return g && std::find(std::begin(games), std::end(games), *g) != std::end(games);
}

// Turns one round into the texts of its row. Index 0 is shown as "1", and a gameId of 12 would
// give the icon "club/image/record/img_12.png".
Round roundOf(const eng::Value& round, int index) {
    using values::asText;
    using values::field;
    Round r;
    r.idx = std::to_string(index + 1);
    r.icon = "club/image/record/img_" + asText(field(round, "gameId"), "") + ".png";
    r.roomId = "房间：" + asText(field(round, "roomId"), "");
    // "Y-m-d  H:M": the date and the time split at single blanks, the empty piece between skipped.
    const std::string when = Utils::dataUtils::timeToDateStr(values::asInteger(field(round, "recordTime"), 0));
    // In "Y-m-d  H:M" the blanks are at 5 and 6, so the text becomes "Y-m-d", a line break and
    // "H:M". A text without a blank is shown whole.
    const auto first = when.find(' ');
    const auto last = when.rfind(' ');
    r.time = first == std::string::npos ? when : when.substr(0, first) + "\n" + when.substr(last + 1);
    const eng::Value& scores = field(round, "personScores");
    if (scores.is_array()) {
        for (const auto& s : scores) {
            // The number decides the sign and the text is what is shown: 12 becomes "+12", -5
            // keeps its own minus, and 0 counts as a win and reads "+0".
            const double v = scoreOf(s);
            const std::string text = asText(field(s, "winScore"), "0");
            r.scores.push_back(
                {Utils::dataUtils::utf8subEx(asText(field(s, "nick"), ""), 1, 6), v >= 0 ? "+" + text : text, v >= 0});
        }
    }
    r.replayable = isReplayable(field(round, "gameId"));
    return r;
}

// Has three outcomes: load data for an installed game, the id to download for one that is not, or
// neither when the id is unreadable or the game has no room-card entry. load and download are
// never both set, so the caller may test them in turn.
Replay replayOf(const eng::Value& data, bool installed) {
    Replay out;
    const eng::Value& gameId = values::field(data, "gameId");
    auto id = values::asInteger(gameId);
    if (!id) return out;
    if (!installed) {
        out.download = *id;
        return out;
    }
    auto entry = gameConfig::gameConfig().entry(*id, gameConfig::gameType::ROOM_CARD);
    if (!entry) return out;
    eng::Value loader = entry->loader;  // a copy: the configured loader stays as it is
    // A loader that is not an object becomes an empty one, so that the nested package name can be
    // written below.
    if (!loader.is_object()) loader = eng::Value::object();
    // The replay uses the same loader as a normal game except for this name, which points it at
    // the entry's remarkScene.
    loader["scene"]["packageName"] = entry->remarkScene;
    out.load = eng::Value{{"roomId", values::field(data, "roomId")},
                          {"times", values::field(data, "times")},
                          {"loadConfig", loader},
                          {"socketId", *id},
                          {"socketType", gameConfig::gameType::ROOM_CARD}};
    return out;
}

}  // namespace recordmore

void RecordMoreLayer::initUi(const eng::Value& info) {
    _releaseTable.push_back({"image", "common/image/big/pr_bg_3.png", "", ""});
    _releaseTable.push_back({"plist", "hall/plist/moveInfo.png", "hall/plist/moveInfo.plist", ""});
    addCustomEvent();
    // Both listeners and the table are set up before the rounds are requested at the end, so a
    // quick reply finds them ready.
    registerEvtListener("record_log_evt_listener", weakCall(this, &RecordMoreLayer::record_log_evt_listener));
    registerEvtListener("remark_move_evt_listener", weakCall(this, &RecordMoreLayer::remark_move_evt_listener));

    // Until the first reply _showMessage is empty and the table has no rows.
    registerTableNum("tableview_num_callback",
                     [this](TableView&) { return _showMessage ? int(_showMessage->size()) : 0; });
    registerTableSize("tableview_size_callback", [](TableView&, int) {
        return eng::Size{recordmore::CELL_W, recordmore::CELL_H};
    });
    registerTableIndex("tableview_index_callback", [this](TableView& t, int idx) { return cellAt(t, idx); });
    if (auto* list = bind<eng::ListView>(getResourceNode(), "listview")) {
        auto table = TableView::create(list->getContentSize());
        table->initWithListView(list, std::static_pointer_cast<RecordMoreLayer>(shared_from_this()));
        table->setVerticalFillOrder(eng::TableView::VerticalFillOrder::TOP_DOWN);
        _tableview = table.get();
    }

    using values::field;
    // The caller may use either spelling of the keys; gameId and roomId win over game_id and
    // room_id when both are present.
    const eng::Value& gameId = field(info, "gameId").is_null() ? field(info, "game_id") : field(info, "gameId");
    const eng::Value& roomId = field(info, "roomId").is_null() ? field(info, "room_id") : field(info, "roomId");
    if (auto* club = ClubHttp::Instance()) club->getHistoryLog(gameId, roomId);
    else eng::log::warn("RecordMoreLayer: the club pack is not loaded, no rounds to ask for");
}

void RecordMoreLayer::record_log_evt_listener(const EventData& data) {
    // Replaces the whole list, so references into the old one end here; the reload then redraws
    // the rows from the new one.
    _showMessage = recordmore::sortedRounds(data);
    if (_tableview) _tableview->reloadData();
}

void RecordMoreLayer::remark_move_evt_listener(const EventData& payload) {
    eng::Value data = values::field(payload.value(), "data");
    if (!data.is_object()) return;
    if (auto* club = ClubData::getInstance()) data["club"] = club->getEnterClub();
    // isGameExit returns an optional, and having a value at all is what counts as installed.
    const bool installed = GameManager::Instance().isGameExit(values::field(data, "gameId")).has_value();
    const auto replay = recordmore::replayOf(data, installed);
    auto& ui = UiManager::Instance();
    // The download is not started here: the alert is given the DOWNLOAD_GAME command and the game
    // id. With neither result set, nothing opens.
    if (replay.load) ui.openWindow(recordmore::LOAD_LAYER, *replay.load);
    else if (replay.download)
        ui.showAlert("未安装游戏，是否确定下载？", std::string(CMD::USER_DEFINE::DOWNLOAD_GAME), {}, *replay.download);
}

// Fills a reused or new cell with round idx. After a failed layout load there is no item child,
// and the cell is returned blank.
std::shared_ptr<eng::TableViewCell> RecordMoreLayer::cellAt(TableView& table, int idx) {
    auto cell = table.dequeueCell();
    if (!cell) {
        cell = eng::TableViewCell::create();
        if (auto made = eng::LayoutLoader::load(recordmore::kCellLayout)) {
            made.node->setName(recordmore::kCellItem);
            made.node->setPosition(recordmore::CELL_W / 2, recordmore::CELL_H);
            cell->addChild(made.node);
        } else {
            eng::log::error(made.error);
        }
    }
    eng::Node* item = cell->getChildByName(recordmore::kCellItem);
    if (!item || !_showMessage || idx < 0 || std::size_t(idx) >= _showMessage->size()) return cell;
    const eng::Value& round = (*_showMessage)[idx];
    const auto r = recordmore::roundOf(round, idx);
    const char* where = recordmore::kCellLayout;
    auto text = [&](eng::Node* in, const char* name, const std::string& value, const char* layout) {
        if (auto* t = mvc::bind<eng::Text>(in, name, layout)) t->setString(value);
    };
    text(item, "text_idx", r.idx, where);
    if (auto* icon = mvc::bind<eng::Sprite>(item, "img_icon", where)) icon->setSpriteFrame(r.icon);
    text(item, "text_room_id", r.roomId, where);
    text(item, "text_game_time", r.time, where);
    if (auto* list = mvc::bind<eng::ListView>(item, "listview", where)) {
        // A reused cell still holds the scores of its previous round; without this the new ones
        // would be added below them.
        list->removeAllItems();
        list->setScrollBarEnabled(false);
        // The score list and its holders let touches through, so a drag that begins on them can
        // also reach the table around them.
        list->setSwallowTouches(false);
        for (const auto& s : r.scores) {
            auto holder = eng::Layout::create();
            holder->setContentSize({recordmore::SCORE_W, recordmore::SCORE_H});
            holder->setSwallowTouches(false);
            auto made = eng::LayoutLoader::load(recordmore::kScoreLayout);
            // A score whose layout fails to load is left out, and the rest are still added.
            if (!made) continue;
            made.node->setPosition(recordmore::SCORE_W / 2, recordmore::SCORE_H / 2);
            holder->addChild(made.node);
            text(made.node.get(), "text_name", s.name, recordmore::kScoreLayout);
            // Each score node has one text for a win and one for a loss. Exactly one is shown, and
            // only that one gets the score.
            auto* win = mvc::bind<eng::Text>(made.node.get(), "text_win", recordmore::kScoreLayout);
            auto* lose = mvc::bind<eng::Text>(made.node.get(), "text_lose", recordmore::kScoreLayout);
            if (win) {
                win->setVisible(s.win);
                if (s.win) win->setString(s.text);
            }
            if (lose) {
                lose->setVisible(!s.win);
                if (!s.win) lose->setString(s.text);
            }
            list->pushBackCustomItem(holder);
        }
    }
    if (auto* more = mvc::bind<eng::Button>(item, "btn_more", where)) {
        // Set in both directions, because a reused cell may come from a round with the opposite
        // state.
        more->setBright(r.replayable);
        more->setTouchEnabled(r.replayable);
        // The handler keeps copies, since round refers into _showMessage, which the next reply
        // replaces while the button may still be on screen.
        const eng::Value roomId = values::field(round, "roomId");
        const eng::Value times = values::field(round, "times");
        addBtnEvt(more, [roomId, times](const eng::Value&) {
            if (auto* club = ClubHttp::Instance()) club->getRemarkMove(roomId, times);
        });
    }
    return cell;
}

void RecordMoreLayer::close() {
    // The callback is moved out first and no member is used after the base close, so it can still
    // run if closing has released the layer.
    auto callback = std::move(_callback);
    AlertBaseLayer::close();
    if (callback) callback();
}
