#pragma once
// Module "hall/layer/RankLayer": a side panel that slides in with two rankings (clubs by
// liveness, players by big wins) in a table view. Opened by the game packs.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "client/base/layer/AlertBaseLayer.h"
#include "client/rcs/TableViewOwner.h"

namespace eng {
class Button;
class TimelinePlayer;
}  // namespace eng
class TableView;

namespace rankpanel {

inline constexpr float SLIDE = 547;
inline constexpr float SLIDE_TIME = 0.3f;
inline constexpr float CELL_W = 517, CELL_H = 100;
inline constexpr const char* CLUB_EVENT = "get_club_rank";
inline constexpr const char* PLAYER_EVENT = "get_player_rank";
inline constexpr const char* DEFAULT_HEAD = "common/image/head/sprite_head.png";

enum class Tab { Club, Player };

// What a cell shows for row index + 1 of the tab's list.
struct Cell {
    std::string index;
    std::string name;   // the club's name, or the first 6 characters of the player's nickname
    std::string count;  // liveness, or big-win times
    std::string head;
};
Cell cellOf(Tab tab, const eng::Value& row, int index);

// The panel "node_rank" toggled by "btn_rank": taps while it moves are ignored.
enum class Toggle { Out, MovingIn, In, MovingOut };
// The animation a tap starts in a state ("in" or "out"), none while one plays.
std::optional<std::string> toggleAnimation(Toggle state);

}  // namespace rankpanel

class RankLayer final : public AlertBaseLayer, public TableViewOwner {
    HALL_VIEW(RankLayer, "hall/layer/RankLayer")
public:
    void initUi(const eng::Value& info) override;
    // Runs on a cover tap, before the panel leaves.
    void setCloseCallback(std::function<void()> fn) { _closeCallback = std::move(fn); }

    void outAction();
    void inAction();
    void initShowBtn(eng::Button* chosen);
    void layout_cover_btn_callback();
    void btn_rank_btn_callback();

    std::optional<eng::Value> _club_rank;
    std::optional<eng::Value> _player_rank;
    eng::Value _showList = eng::Value::array();
    bool _actionover = true;

private:
    void request(const char* urlKey, const char* event);
    void onRank(rankpanel::Tab tab, const EventData& data);
    void reload();
    std::shared_ptr<eng::TableViewCell> cellAt(TableView& table, int idx);
    rankpanel::Tab chosenTab() const;

    std::function<void()> _closeCallback;
    eng::Button* _choose_btn = nullptr;
    struct {
        eng::Node* img_bg = nullptr;
        eng::Node* layout_cover = nullptr;
        eng::Button* btn_club = nullptr;
        eng::Button* btn_player = nullptr;
        eng::Node* node_club = nullptr;
        eng::Node* node_player = nullptr;
        eng::Node* btn_rank = nullptr;
        eng::Node* node_rank = nullptr;
        TableView* tableview = nullptr;
    } _n;
    rankpanel::Toggle _rankState = rankpanel::Toggle::Out;
    std::shared_ptr<eng::TimelinePlayer> _timeline;
};
