#pragma once
// Module "hall/layer/GoldModelLayer": the older form of the gold-coin room list, opened by
// module path with a game id (nothing in the client opens it). Game check boxes on the left,
// the room levels of the selected game in rows of four cards on the right, built from the
// first zone-detail message it receives.
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "client/base/UIBase.h"

namespace eng {
class CheckBox;
class ListView;
}  // namespace eng

namespace goldmodel {

inline constexpr float ROW_WIDTH = 1000;
inline constexpr float ROW_HEIGHT = 185;
inline constexpr int CARDS_PER_ROW = 4;
inline constexpr float CELL_WIDTH = 250;
inline constexpr std::int64_t ROOM_LIST_LEVEL = 100;
inline constexpr std::int64_t ROOM_LIST_KIND = 2;

// The game shown first: the stored one when it is among the installed games, else the first
// installed game; none when no game is installed.
std::optional<std::int64_t> firstGame(std::int64_t stored, const std::vector<std::int64_t>& installed);
// Rows of at most four cards, levels in message order, every card carrying `gameId`.
std::vector<eng::Value> cardRows(const eng::Value& zoneDetail, const eng::Value& gameId);
// The centre of card `column` (from 1) in its row.
eng::Vec2 cardCentre(int column);

}  // namespace goldmodel

class GoldModelLayer final : public UIBase {
    HALL_VIEW(GoldModelLayer, "hall/layer/GoldModelLayer")
public:
    void initUi(const eng::Value& info) override;
    void onEnter() override;
    void onCoustomEvt(const Command& cmd, const EventData& data) override;

    void selectGame(std::int64_t gameId);
    std::optional<std::int64_t> selectedGame() const { return _selected; }
    bool listBuilt() const { return _listBuilt; }

private:
    void showLevels(std::string_view body);

    struct {
        std::map<std::int64_t, eng::CheckBox*> check_game_;
        eng::ListView* list_game = nullptr;
    } _n;
    std::vector<std::int64_t> _games;  // installed, in layout order
    std::optional<std::int64_t> _selected;
    bool _listBuilt = false;
};
