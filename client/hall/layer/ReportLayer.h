#pragma once
// Module "hall/layer/ReportLayer": the player report of the lobby's more-menu. It lists the
// players most in view, finds a player by id, and sends a report with a written reason.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/base/UIBase.h"

namespace eng {
class Button;
class ListView;
class Text;
class TextField;
}  // namespace eng

namespace report {

inline constexpr eng::Color3B ID_COLOR{136, 67, 32};
inline constexpr eng::Color3B REASON_COLOR{168, 168, 168};
inline constexpr std::string_view REASON_HINT =
    "请输入举报的内容详细\n 例如 玩家xxx在 07月13日 08:30 在房间 998988 出现诚信问题";
inline constexpr float ROW_W = 288, ROW_H = 90;
// How far (in points, up or down) a row may move under a press that still counts as a tap.
inline constexpr float TAP_SHIFT = 20;
inline constexpr float MOVE_TIME = 0.5f;
inline constexpr float FORM_SHIFT = 208;
inline constexpr float FORM_SMALL = 0.58f;
inline constexpr float LIST_OPEN_X = -250;
inline constexpr std::int64_t CODE_NOT_FOUND = 203;
inline constexpr std::size_t MIN_REASON_CHARS = 6;

// The id to search for: ASCII digits only (the server reads it as a number) below 1,000,000.
std::optional<std::int64_t> searchId(std::string_view text);
std::string notFoundTip(std::int64_t id);
// The rows sorted by `times`, smallest first; an empty list for anything that is not a list.
eng::Value sortedRows(const eng::Value& rows);

// What a player entry shows.
struct Item {
    std::string head;
    std::string name;   // the first 6 characters of nick
    std::string id;     // "ID:" + id
    std::string times;  // "曝光度:" + times
};
Item itemOf(const eng::Value& row);

// The report address: the template's places filled with the reported id, the own uid and the
// URL-encoded reason; none without a template.
std::optional<std::string> reportUrl(const eng::Value& reportedId, std::string_view reason);

// The toast of a refused reply (its msg, or the fallback, also for a body that is not JSON), and
// of a failed request (only a JSON body's msg; nothing otherwise).
std::string refusalToast(std::string_view body, std::string_view fallback);
std::optional<std::string> failureToast(std::string_view body);

}  // namespace report

class ReportLayer final : public UIBase {
    HALL_VIEW(ReportLayer, "hall/layer/ReportLayer")
public:
    void initUi(const eng::Value& info) override;

    void reportListRegister();
    void reportInfoRegister();
    void reportListRequestList();
    void reportListShowList(const eng::Value& rows);
    void reportListRequestPlayerInfoById();
    void reportInfoReportPlayer();
    void reportInfoInitData(const eng::Value& row);
    void initItemInfo(eng::Node* node, const eng::Value& row);
    // top: mark the search result; else the list row at rowIndex, unless clearAll.
    void selectPlayer(bool top, std::optional<std::size_t> rowIndex = std::nullopt, bool clearAll = false);
    // 1 opens the form, 2 closes it; after runs once the move is over.
    void moveLayer(int direction, std::function<void()> after = {});

    std::optional<eng::Value> report_data;
    bool _action_running = false;

private:
    void onSearchResult(std::int64_t id, const std::string& body);

    struct {
        eng::Node* panel_report_list = nullptr;
        eng::TextField* textfield_id = nullptr;
        eng::Text* txt_id = nullptr;
        eng::Node* node_selected_player = nullptr;
        eng::Text* txt_tips = nullptr;
        eng::ListView* listview_player = nullptr;
        eng::Node* panel_report_info = nullptr;
        eng::Node* node_player_info = nullptr;
        eng::TextField* textfield_content = nullptr;
        eng::Text* txt_content = nullptr;
    } _n;
    // The entries of the list, in list order.
    std::vector<eng::Node*> _rows;
};
