#pragma once
// Module "hall/GoldTimesScene": the gold-coin rooms. The player picks a game on a tab, a play
// way on the row of play-way tabs and a stake level on the grid of cards; the scene then opens
// the game's wait layer in the quick gold-coin mode. On the hall base (user bar, marquee, Back
// key, the download question).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/hall/HallBaseScene.h"

namespace eng {
class CheckBox;
class ListView;
class ScrollView;
}  // namespace eng

class RadioButtonCtrl;

namespace goldrooms {

inline constexpr float ENTER_MOVER = 0.5f;
inline constexpr float TOP_MOVE = 200;
inline constexpr float FIRST_TAB_DELAY = 0.1f;
inline constexpr int GRID_COLUMNS = 4;
inline constexpr float CELL_WIDTH = 217.5f;
inline constexpr float CELL_HEIGHT = 160;
inline constexpr float WAY_WIDTH = 200;
inline constexpr float WAY_HEIGHT = 80;
inline constexpr std::string_view CARD_MODULE = "hall.node.GoldTimesItemNode";
inline constexpr std::string_view WAY_MODULE = "hall.node.GoldWfItemNode";
inline constexpr std::string_view SELECT_GAME_KEY = "createSelectGame";

// The game id of a tab: the third field of its name split at "_" ("check_game_8847").
std::optional<std::int64_t> gameIdOfTab(std::string_view name);
// The cards of a zone-detail message: one {gameId, minNeed, timesType, baseNum} per level,
// sorted by timesType (message order otherwise); the message's gameId on each.
eng::Value levelCards(const eng::Value& zoneDetail);
// The play-way rows of a game: {gameid, idx} for idx 1..n of its goldWfCfg list.
eng::Value playWayRows(std::int64_t gameId);

}  // namespace goldrooms

class GoldTimesScene final : public HallBaseScene {
    HALL_VIEW_LAYOUT(GoldTimesScene, "hall/GoldTimesScene", "hall/scene/GoldTimesScene")

public:
    static constexpr float EnterMover = goldrooms::ENTER_MOVER;

    ResList armatureTable() const override;

    void doInitUi(const eng::Value& info) override;
    void doEnter() override;
    void showEnterMover() override;
    void onExtendEvt(const Command& cmd, const EventData& data) override;
    void returnNext() override;
    void joinGame(std::int64_t gameId) override;

    void showOutMover(std::function<void()> callback);
    void returnLast();
    void onNextGame(eng::CheckBox* tab);
    void onNextWf(eng::CheckBox* box);
    // The room levels of that game (the last one asked for when none).
    void reflush(std::optional<std::int64_t> gameId = std::nullopt);
    void onGoldGameTimesReturn(std::string_view body);
    void showRoomList(const eng::Value& cards);
    void joinGoldGame(const eng::Value& joinData);

    std::optional<std::int64_t> lastGame() const { return _s.last_game_idx; }
    std::optional<std::int64_t> selectGameId() const { return _selectGameId; }
    eng::Value playKey() const;
    eng::ScrollView* roomList() const { return _n.sv_roomlist; }
    eng::ListView* wayList() const { return _n.node_check; }
    const std::vector<eng::CheckBox*>& wayBoxes() const { return _s.cur_wf_node_; }
    const std::shared_ptr<RadioButtonCtrl>& wayCtrl() const { return _s.cur_wf_ctrl; }

private:
    struct {
        eng::Node* node = nullptr;
        eng::Node* node_game = nullptr;
        std::map<std::int64_t, eng::CheckBox*> node_game_;
        eng::ListView* node_check = nullptr;
        eng::ScrollView* sv_roomlist = nullptr;
    } _n;
    struct {
        std::shared_ptr<RadioButtonCtrl> node_game;
    } _c;
    struct {
        std::shared_ptr<RadioButtonCtrl> cur_wf_ctrl;
        std::vector<eng::CheckBox*> cur_wf_node_;
        std::optional<std::int64_t> last_game_idx;
    } _s;
    std::optional<std::int64_t> _selectGameId;
};
