#pragma once
// Module "hall/layer/RecordMoreLayer" (layout "hall/layer/RecordInfoLayer"): the rounds of one
// finished room, from the club pack, each with its players' scores and a replay button that
// starts the game pack's replay scene through the preloader.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/base/layer/AlertBaseLayer.h"
#include "client/rcs/TableViewOwner.h"

class TableView;

namespace recordmore {

inline constexpr float CELL_W = 842, CELL_H = 120;
inline constexpr float SCORE_W = 135, SCORE_H = 100;
inline constexpr const char* LOAD_LAYER = "common/layer/LoadLayer";

// The rounds of a RECORD_LOG payload (its `data`), each round's scores sorted by winScore,
// highest first; an empty list when the payload has none.
eng::Value sortedRounds(const EventData& payload);

// What a round's cell shows.
struct Score {
    std::string name;  // the first 6 characters of nick
    std::string text;  // "+30" or "-10"
    bool win = true;   // 0 or more: text_win; below 0: text_lose
};
struct Round {
    std::string idx;
    std::string icon;  // "club/image/record/img_<gameId>.png"
    std::string roomId;
    std::string time;  // date, a line break, hour and minute
    std::vector<Score> scores;
    bool replayable = false;
};
Round roundOf(const eng::Value& round, int index);
// The games whose rounds can be replayed.
bool isReplayable(const eng::Value& gameId);

// What a REMARK_MOVE payload asks for: the preloader's parameter, or the download question.
struct Replay {
    std::optional<eng::Value> load;        // parameter of "common/layer/LoadLayer"
    std::optional<std::int64_t> download;  // the game whose pack is missing
};
// installed: the game's pack is installed.
Replay replayOf(const eng::Value& data, bool installed);

}  // namespace recordmore

class RecordMoreLayer final : public AlertBaseLayer, public TableViewOwner {
    HALL_VIEW_LAYOUT(RecordMoreLayer, "hall/layer/RecordMoreLayer", "hall/layer/RecordInfoLayer")
public:
    void initUi(const eng::Value& info) override;
    void close() override;
    // The opener's `callback`: run once the window has closed (functions do not travel in the
    // parameter).
    void setCallback(std::function<void()> fn) { _callback = std::move(fn); }

    void record_log_evt_listener(const EventData& data);
    void remark_move_evt_listener(const EventData& data);

    std::optional<eng::Value> _showMessage;

private:
    std::shared_ptr<eng::TableViewCell> cellAt(TableView& table, int idx);

    std::function<void()> _callback;
    TableView* _tableview = nullptr;
};
