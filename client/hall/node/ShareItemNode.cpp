/*
 * Fills one share-log row: four labels are copied straight from the fields paired with them, and
 * the amount gets a prefix by its type.
 */
#include "client/hall/node/ShareItemNode.h"

#include "client/app/models/gameConfig.h"
#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/ValueReader.h"
#include "engine/ui/Text.h"

HALL_REGISTER_VIEW(ShareItemNode);

namespace shareitem {

std::string amountText(const eng::Value& row) {
    const std::string num = values::asText(values::field(row, "num"), "");
    // A missing type reads as 0 and falls to the default, the bare amount. With num 50, gold gives
    // "金豆:50".
    switch (values::asInteger(values::field(row, "type"), 0)) {
        case gameConfig::propsId::GOLD: return "金豆:" + num;
        case gameConfig::propsId::ROOM_CARD: return "钻石:" + num;
        default: return num;
    }
}

}  // namespace shareitem

void ShareItemNode::initUi(const eng::Value& row) {
    eng::Node* root = getResourceNode();
    const std::pair<const char*, const char*> texts[] = {
        {"txt_name", "nick"}, {"txt_uid", "playerId"}, {"txt_time", "time"}, {"txt_game", "gameName"}};
    // Each label is optional in the layout, and a missing field clears its label.
    for (const auto& [label, key] : texts)
        if (auto* t = bind<eng::Text>(root, label)) t->setString(values::asText(values::field(row, key), ""));
    if (auto* t = bind<eng::Text>(root, "txt_goldNum")) t->setString(shareitem::amountText(row));
}
