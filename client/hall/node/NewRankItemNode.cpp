/*
 * Fills one ranking row in two steps: rowOf turns the record into plain texts, then initUi puts
 * them into the widgets. The medal is optional, and its presence decides whether the row shows a
 * medal or a written rank. The medal prefix is a parameter, so rowOf is not tied to one set of
 * pictures.
 */
#include "client/hall/node/NewRankItemNode.h"

#include "client/hall/HallUi.h"
#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/DataUtils.h"
#include "client/rcs/ValueReader.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Text.h"

HALL_REGISTER_VIEW(NewRankItemNode);

namespace rankrow {

Row rowOf(const eng::Value& row, const std::string& medalPrefix) {
    using values::asText;
    using values::field;
    Row r;
    const auto rank = values::asInteger(field(row, "number"));
    // Only ranks 1 to 3 get a medal: rank 2 gives the prefix plus "2.png", while rank 4 or an
    // unreadable one leaves it empty.
    if (rank && *rank >= 1 && *rank <= 3) r.medal = medalPrefix + std::to_string(*rank) + ".png";
    r.rank = asText(field(row, "number"), "");
    r.playerId = asText(field(row, "playerId"), "");
    r.nick = asText(field(row, "nick"), "");
    r.score = asText(Utils::dataUtils::numberToString(field(row, "sumScore")), "");
    const auto name = asText(field(row, "name"));
    // A name that is present but empty gets the placeholder too, so the detail text is never
    // blank.
    r.detail = name && !name->empty() ? *name : "没有相关数据";
    r.sign = asText(field(row, "sign"), "");
    r.headImg = asText(field(row, "headImg"), "");
    return r;
}

}  // namespace rankrow

void NewRankItemNode::initUi(const eng::Value& row) {
    const rankrow::Row r = rankrow::rowOf(row, rankrow::NEW_RANK_MEDAL);
    eng::Node* root = getResourceNode();
    auto* medal = bind<eng::Sprite>(root, "sprite_rank");
    auto* rank = bind<eng::Text>(root, "txt_rank");
    if (medal) {
        medal->setVisible(r.medal.has_value());
        if (r.medal) medal->setSpriteFrame(*r.medal);
    }
    if (rank) {
        rank->setVisible(!r.medal);
        rank->setString(r.rank);
    }
    // The table holds pointers into r, which lives until the end of this function. The nick goes
    // to txt_name, whereas the record's name field feeds txt_detial.
    const std::pair<const char*, const std::string*> texts[] = {
        {"txt_id", &r.playerId}, {"txt_name", &r.nick}, {"txt_score", &r.score}, {"txt_detial", &r.detail}};
    for (const auto& [name, text] : texts)
        if (auto* t = bind<eng::Text>(root, name)) t->setString(*text);
    hallui::showHead(bind(root, "sprite_head"), r.headImg);
}
