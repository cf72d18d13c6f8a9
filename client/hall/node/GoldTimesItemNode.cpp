/*
 * Builds a stake-level card and turns a tap on it into a join event, and supplies the tap filter
 * that other cards share. The filter exists because a button inside a scrolling list moves with
 * it: bindSideTap compares the button's world position at the start and end of a touch. Once a tap
 * passes, joinGlodGame sends the data from joinData, so this card opens no layer itself.
 */
#include "client/hall/node/GoldTimesItemNode.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "client/app/manager/SoundManager.h"
#include "client/app/models/gameConfig.h"
#include "client/base/WeakCall.h"
#include "client/cmd/CMD.h"
#include "client/common/layer/WaitLayerInfo.h"
#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/Utils.h"
#include "client/rcs/ValueReader.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

HALL_REGISTER_VIEW(GoldTimesItemNode);

using values::field;

namespace goldcard {

std::string levelPicture(const eng::Value& timesType) {
    // A missing level counts as 1 and higher ones are capped, so level 8 shows type_5.png.
    const std::int64_t level = std::min(values::asInteger(timesType, 1), MAX_LEVEL_PICTURE);
    return "hall/image/goldgame/timesType/type_" + std::to_string(level) + ".png";
}

std::string minNeedText(const eng::Value& minNeed) { return "准入：" + values::asText(minNeed, ""); }

eng::Value joinData(const eng::Value& card) {
    const eng::Value& gameId = field(card, "gameId");
    auto entry = gameConfig::gameConfig().entry(values::asInteger(gameId, 0), gameConfig::gameType::GOLD);
    WaitLayerInfo info;
    info.type = WaitMode::QuickGold;
    info.goldType = field(card, "timesType");
    info.socketId = values::asInteger(gameId, 0);
    info.socketType = gameConfig::gameType::GOLD;
    info.minNeed = field(card, "minNeed");
    // The wait layer name and its parameter travel together, so the receiver of the event needs no
    // lookup of its own. An unknown game still yields a parameter, with an empty layer name.
    return {{"waitLayer", entry ? entry->waitLayer : std::string()}, {"joinInfo", info.toValue()}};
}

// The limit is inclusive and works in both directions: from 100, an end at 140 or 60 is a tap, one
// at 141 is a drag.
bool isTap(float startX, float endX) { return std::fabs(endX - startX) <= TAP_SLOP; }

namespace {
float worldX(const eng::Node* node) {
    // A node's position is relative to its parent and stays the same while a container scrolls, so
    // the parent converts it to world space. Without a parent the local position is used.
    const eng::Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()).x : node->getPositionX();
}
}  // namespace

void bindSideTap(eng::Button* button, std::function<void()> onTap) {
    if (!button) return;
    // The start position must outlive this function and last from one touch event to the next. The
    // shared pointer lets the const lambda write it, and copies of the listener see the same
    // value.
    auto startX = std::make_shared<float>(0.0f);
    button->addTouchEventListener(
        [startX, onTap = std::move(onTap)](eng::Widget* sender, eng::Widget::TouchEventType type) {
            if (type == eng::Widget::TouchEventType::BEGAN) *startX = worldX(sender);
            if (type != eng::Widget::TouchEventType::ENDED || !isTap(*startX, worldX(sender))) return;
            SoundManager::Instance().playClickSound();
            if (onTap) onTap();
        });
}

}  // namespace goldcard

void GoldTimesItemNode::initUi(const eng::Value& info) {
    _n.sprite_timesType = bind<eng::Sprite>(resNode, "sprite_timesType");
    _n.txt_base = bind<eng::Text>(resNode, "txt_base");
    _n.txt_minNeed = bind<eng::Text>(resNode, "txt_minNeed");
    _n.btn_join = bind<eng::Button>(resNode, "btn_join");
    if (_n.sprite_timesType) _n.sprite_timesType->setTexture(goldcard::levelPicture(field(info, "timesType")));
    if (_n.txt_base) _n.txt_base->setString(values::asText(field(info, "baseNum"), ""));
    if (_n.txt_minNeed) _n.txt_minNeed->setString(goldcard::minNeedText(field(info, "minNeed")));
    goldcard::bindSideTap(_n.btn_join, weakCall(this, &GoldTimesItemNode::joinGlodGame));
}

void GoldTimesItemNode::joinGlodGame() {
    Utils::utils::sendCustomEvt(CMD::USER_DEFINE::JOIN_GOLD_GAME, goldcard::joinData(_info));
}
