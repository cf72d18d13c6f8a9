#pragma once
// Module "hall.layer.GetGoldLayer": the seven ways to get gold, each with its stars and its
// description; six ask the lobby to open their window, the seventh shows the relief-fund
// counters. Built once from the `url_benefits` reply.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "client/base/layer/AlertBaseLayer.h"
#include "client/rcs/CustomEvt.h"

namespace eng {
class ListView;
}

namespace getgold {

inline constexpr std::string_view ITEM_MODULE = "hall.node.GetGoldItemNode";
inline constexpr float CELL_WIDTH = 935;
inline constexpr float CELL_HEIGHT = 100;

// One row: the way record (icon, level, title, des, ignore_btn, text) and what its button sends.
struct Way {
    eng::Value record;
    std::string cmd;  // empty: no button
    EventData data;
};

// The description's markup: the base style around pieces, highlighted ones red and bold.
struct Piece {
    std::string text;
    bool highlight = false;
    bool underline = false;
};
std::string markup(const std::vector<Piece>& pieces);

// The seven ways in their order, the relief row from `data` {rewardNum, limitTimes, currentTimes}
// (counters that are missing read as 0).
std::vector<Way> ways(const eng::Value& data);

// url_benefits + "?playerId=" + own player id: the one URL of the pre-fetch, and the key of its
// reply in the window's data.
std::optional<std::string> benefitsUrl();

}  // namespace getgold

class GetGoldLayer final : public AlertBaseLayer {
    HALL_VIEW(GetGoldLayer, "hall/layer/GetGoldLayer")
public:
    // Spinner, then every URL of the window at once; done gets URL -> decoded reply. A failed
    // request toasts and opens nothing.
    static void getWindowHttpData(UIBase* caller, const SendFn& send, std::function<void(const eng::Value&)> done);

    void initUi(const eng::Value& info) override;
    void showWay(const eng::Value& httpData);
    void onClickedClose();

private:
    struct {
        eng::ListView* list = nullptr;
    } _n;
};
