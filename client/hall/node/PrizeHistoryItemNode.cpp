/*
 * Writes one history row: name, local time and prize, each taken from the row as it comes. The
 * time is the only field that is converted.
 */
#include "client/hall/node/PrizeHistoryItemNode.h"

#include <ctime>

#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/ValueReader.h"
#include "engine/ui/Text.h"

HALL_REGISTER_VIEW(PrizeHistoryItemNode);

namespace prizehistory {
std::string timeText(const eng::Value& ms) {
    auto v = values::asNumber(ms);
    // No number gives an empty text instead of a date in 1970.
    if (!v) return {};
    // Milliseconds to whole seconds: 1999 gives 1.
    const std::time_t seconds = std::time_t(*v / 1000);
    std::tm local{};
    // localtime_r returns null when the year does not fit its field, and then local holds nothing
    // to format.
    if (!localtime_r(&seconds, &local)) return {};
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
    return buf;
}
}  // namespace prizehistory

void PrizeHistoryItemNode::initUi(const eng::Value& info) {
    using values::asText;
    using values::field;
    eng::Node* root = getResourceNode();
    _n.txt_name = bind<eng::Text>(root, "txt_name");
    _n.txt_time = bind<eng::Text>(root, "txt_time");
    _n.txt_prize = bind<eng::Text>(root, "txt_prize");
    if (_n.txt_name) _n.txt_name->setString(asText(field(info, "nike"), ""));
    if (_n.txt_time) _n.txt_time->setString(prizehistory::timeText(field(info, "time")));
    if (_n.txt_prize) _n.txt_prize->setString(asText(field(info, "awardName"), ""));
}
