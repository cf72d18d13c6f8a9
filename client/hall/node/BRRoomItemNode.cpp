/*
 * Builds the card of one hundred-player room and decides what a tap on it does. initUi fills the
 * pictures from the room record and hands the button to goldcard::bindSideTap, so a touch that
 * slides the card sideways does not count as a tap. onTap then passes the record and the player's
 * current gold to tapOf, and acts on the single verdict. Only the Join verdict builds the
 * parameter of the wait layer.
 */
#include "client/hall/node/BRRoomItemNode.h"

#include "client/app/manager/DataManager.h"
#include "client/app/manager/UiManager.h"
#include "client/app/models/gameConfig.h"
#include "client/base/WeakCall.h"
#include "client/common/layer/WaitLayerInfo.h"
#include "client/hall/node/GoldTimesItemNode.h"
#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/ValueReader.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"

HALL_REGISTER_VIEW(BRRoomItemNode);

using values::field;

namespace brroom {

std::string statePicture(std::int64_t players) {
    // The cast forces a floating-point division; whole numbers would give 0 for every count below
    // 50. With 40 players the load is 0.8 and the busy picture shows, 31 give 0.62 and hot, while
    // exactly 30 give 0.6 and still the free one.
    const double load = static_cast<double>(players) / MAX_PLAYER;
    if (load >= 0.8) return "hall/image/brc/sprite_yong.png";
    if (load > 0.6) return "hall/image/brc/sprite_hot.png";
    return "hall/image/brc/sprite_liu.png";
}

std::string quPicture(const eng::Value& timesType) {
    return "hall/image/brc/sprite_" + values::asText(timesType, "") + "_qu.png";
}

std::string qu2Picture(const eng::Value& timesType) {
    return "hall/image/brc/sprite_qu_" + values::asText(timesType, "") + ".png";
}

Tap tapOf(const eng::Value& card, const eng::Value& gold) {
    const auto players = values::asInteger(field(card, "currentWatchPlayerNum"), 0);
    // Crowding is tested before gold, so a player short of gold at a full room sees the crowded
    // message and not the shop. A card without a readable gameId counts as not BRDN and is refused
    // too.
    if (players >= MAX_PLAYER && values::asInteger(field(card, "gameId")) != gameConfig::gameId::BRDN)
        return Tap::Crowded;
    // A card without a numeric minNeed skips the gold check. Gold equal to minNeed is enough: 1000
    // against 1000 joins, 999 does not.
    const auto minNeed = values::asNumber(field(card, "minNeed"));
    if (minNeed && *minNeed > values::asNumber(gold, 0)) return Tap::NoGold;
    return Tap::Join;
}

eng::Value joinInfo(const eng::Value& card) {
    WaitLayerInfo info;
    info.type = WaitMode::EnterRoom;
    info.arrSafeIps = eng::Value::array({field(card, "serverInfo")});
    info.roomId = field(card, "roomId");
    info.socketId = values::asInteger(field(card, "gameId"), 0);
    info.socketType = gameConfig::gameType::GOLD;
    info.timesType = field(card, "timesType");
    return info.toValue();
}

}  // namespace brroom

void BRRoomItemNode::initUi(const eng::Value& info) {
    _n.sprite_qu = bind<eng::Sprite>(resNode, "sprite_qu");
    _n.sprite_qu2 = bind<eng::Sprite>(resNode, "sprite_qu2");
    _n.sprite_state = bind<eng::Sprite>(resNode, "sprite_state");
    _n.btn_join = bind<eng::Button>(resNode, "btn_join");
    const eng::Value& timesType = field(info, "timesType");
    if (_n.sprite_qu) _n.sprite_qu->setTexture(brroom::quPicture(timesType));
    if (_n.sprite_qu2) _n.sprite_qu2->setTexture(brroom::qu2Picture(timesType));
    if (_n.sprite_state) {
        _n.sprite_state->setTexture(brroom::statePicture(values::asInteger(field(info, "currentWatchPlayerNum"), 0)));
        const auto index = values::asInteger(field(info, "index"), 0);
        // Only the second and third cards shift the state picture; any other index keeps the
        // position from the layout.
        if (index == 2) _n.sprite_state->setPositionX(-76);
        if (index == 3) {
            _n.sprite_state->setPositionX(-108);
            if (_n.sprite_qu) _n.sprite_qu->setPositionY(8);
        }
    }
    goldcard::bindSideTap(_n.btn_join, weakCall(this, &BRRoomItemNode::onTap));
}

void BRRoomItemNode::onTap() {
    auto& ui = UiManager::Instance();
    switch (brroom::tapOf(_info, DataManager::Instance().getMySelf()->getGold())) {
        case brroom::Tap::Crowded: ui.showMsgTips(std::string(brroom::CROWDED)); break;
        case brroom::Tap::NoGold:
            ui.showMsgTips(std::string(brroom::NOT_ENOUGH_GOLD));
            ui.openWindow("hall/layer/ShopLayer", {{"type", 1}});
            break;
        case brroom::Tap::Join: {
            // A game with no gold entry, or one whose wait layer name is empty, opens nothing.
            auto entry = gameConfig::gameConfig().entry(values::asInteger(field(_info, "gameId"), 0),
                                                        gameConfig::gameType::GOLD);
            if (entry && !entry->waitLayer.empty()) ui.openWindow(entry->waitLayer, brroom::joinInfo(_info));
            break;
        }
    }
}
