/*
 * Keeps the code, picture and height of one hand tile in step. setValue fills or empties it,
 * tileUp raises it or, when it is already up and may be discarded, hands it to the owning table,
 * and tileDown or actionDown bring it back to rest. Apart from the timed sink in actionDown,
 * height changes go through placeAt, and later checks read the height from the node instead of a
 * stored flag.
 */
#include "client/mjgame/SelfTileControl.h"

#include "client/mjgame/MahjongUtils.h"
#include "client/mjgame/MjGameBase.h"
#include "client/packages/mvc/Bind.h"
#include "engine/action/DelayTime.h"
#include "engine/action/MoveTo.h"
#include "engine/action/Sequence.h"

namespace {
constexpr float kSinkSeconds = 0.3f;
constexpr float kSinkDelay = 1.5f;
}  // namespace

void SelfTileControl::onCreate(eng::Node* resNode, const eng::Value&) {
    if (!resNode) return;
    // The rest height is 0 whatever the layout gave the tile.
    _initP = {resNode->getPositionX(), 0};
    _imBg = mvc::bind(resNode, "im_bg", MODULE_PATH);
    showIcon(std::nullopt);
}

void SelfTileControl::setValue(std::optional<int> code, std::optional<int> icon) {
    eng::Node* node = resNode();
    if (code && *code >= 0) {
        _info = code;
        if (node) {
            mahjongUtils.setTileSprite(*node, *code);
            placeAt(_initP.y);
            node->setVisible(true);
        }
    } else {
        _info.reset();
        _infoBtnCanTing.reset();
        if (node) node->setVisible(false);
    }
    // Without an icon this sets icon 0, so setBetCanTing has to come after setValue or its ting
    // icon is lost.
    showIcon(icon);
}

void SelfTileControl::showIcon(std::optional<int> n) {
    if (eng::Node* node = resNode()) mahjongUtils.setTileIcon(*node, n.value_or(0));
}

void SelfTileControl::tileDown() {
    eng::Node* node = resNode();
    if (!node) return;
    placeAt(_initP.y);
    if (_info) node->setVisible(true);
}

void SelfTileControl::tileUp() {
    eng::Node* node = resNode();
    if (!node) return;
    // The exact comparison works because placeAt set the same sum, 0 + 30 = 30.
    if (node->getPositionY() == _initP.y + UP_H && _isCanBet) {
        // The owner sends the discard; what a refused one looks like is the pack's to show.
        if (auto owner = std::static_pointer_cast<MjGameBase>(_useNode.lock())) owner->betTile(this);
        // If betTile emptied this tile, tileDown only moves it: with no code held it stays hidden.
        tileDown();
        return;
    }
    placeAt(_initP.y + UP_H);
    node->setVisible(true);
}

void SelfTileControl::tileHide() {
    if (eng::Node* node = resNode()) node->setVisible(false);
}

void SelfTileControl::setTileCanBet(bool canBet, bool grey) {
    // The code is checked at the time of the call, so call this after setValue; on an empty tile
    // it stores false, and filling the tile later does not change that.
    _isCanBet = canBet && _info.has_value();
    if (eng::Node* node = resNode()) node->setColor(grey ? eng::Color3B{120, 120, 120} : eng::Color3B{255, 255, 255});
}

void SelfTileControl::actionDown(bool delayed) {
    eng::Node* node = resNode();
    if (!node) return;
    placeAt(_initP.y + UP_H);
    std::vector<std::shared_ptr<eng::FiniteTimeAction>> steps;
    if (delayed) steps.push_back(eng::DelayTime::create(kSinkDelay));
    // With the delay the tile stands raised for 1.5 s, then sinks for 0.3 s, so it counts as down
    // after about 1.8 s.
    steps.push_back(eng::MoveTo::create(kSinkSeconds, _initP));
    node->runAction(eng::Sequence::create(std::move(steps)));
}

void SelfTileControl::setBetCanTing(std::optional<BetCanTing> record) {
    const bool given = record.has_value();
    _infoBtnCanTing = std::move(record);
    if (given) showIcon(kTingIcon);
}

bool SelfTileControl::getIsTileIDown() const {
    eng::Node* node = resNode();
    return node && node->getPositionY() == _initP.y;
}

void SelfTileControl::placeAt(float height) {
    eng::Node* node = resNode();
    if (!node) return;
    // A tap or a new hand wins over a tile still sinking.
    node->stopAllActions();
    node->setPosition(_initP.x, height);
}
