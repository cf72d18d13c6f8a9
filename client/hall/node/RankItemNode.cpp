/*
 * Fills a ranking row from rankrow::rowOf, which prepares the texts and the medal frame, and binds
 * the tap that opens the player's profile. The medal prefix is this row's own; the rest is shared
 * with the weekly ranking.
 */
#include "client/hall/node/RankItemNode.h"

#include "client/app/manager/SoundManager.h"
#include "client/app/manager/UiManager.h"
#include "client/hall/HallUi.h"
#include "client/hall/node/NewRankItemNode.h"
#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/ValueReader.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Text.h"

HALL_REGISTER_VIEW(RankItemNode);

void RankItemNode::initUi(const eng::Value& row) {
    const rankrow::Row r = rankrow::rowOf(row, rankitem::MEDAL);
    eng::Node* root = getResourceNode();
    if (auto* medal = bind<eng::Sprite>(root, "csprite_rank")) {
        // Medal and number exclude each other: rank 2 shows its medal frame and hides the number,
        // rank 4 does the reverse.
        medal->setVisible(r.medal.has_value());
        if (r.medal) medal->setSpriteFrame(*r.medal);
    }
    if (auto* rank = bind<eng::Text>(root, "txt_rank")) {
        rank->setVisible(!r.medal);
        rank->setString(r.rank);
    }
    // The pointers refer to r, which outlives the loop below.
    const std::pair<const char*, const std::string*> texts[] = {
        {"txt_name", &r.nick}, {"txt_roomCard", &r.score}, {"txt_sign", &r.sign}};
    for (const auto& [name, text] : texts)
        if (auto* t = bind<eng::Text>(root, name)) t->setString(*text);
    hallui::showHead(bind(root, "sprite_head"), r.headImg);

    // A copy, because the tap comes long after the reference to row has ended.
    const eng::Value playerId = values::field(row, "playerId");
    hallui::bindListTap(bind(root, "btn_player"), rankitem::TAP_SHIFT, [playerId] {
        SoundManager::Instance().playClickSound();
        UiManager::Instance().openWindow("hall/layer/UserInfoLayer", playerId);
    });
}
