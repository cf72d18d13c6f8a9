#pragma once
// Module "mjgame/SelfTileControl": one tile of the own hand on the mahjong table. It holds the
// tile's code, raises and lowers the tile, greys it when it may not be discarded, shows its
// icon and keeps the waits that discarding it would leave. The table makes fifteen, one over
// each node of its own hand, and is called back through betTile.
//
// The raised state is told by position alone: a tile is raised when it stands exactly UP_H
// above its rest height, so a tile still sinking under actionDown is raised again by a tap,
// not discarded.
#include <optional>

#include "client/base/ControlBase.h"
#include "client/mjgame/MjTypes.h"

class SelfTileControl final : public ControlBase {
public:
    static constexpr float UP_H = 30;
    static constexpr std::string_view MODULE_PATH = "mjgame/SelfTileControl";
    // The icon of a tile whose discard leaves a waiting hand.
    static constexpr int kTingIcon = 2;

    void onCreate(eng::Node* resNode, const eng::Value& values) override;

    // With a code: held and shown with its face at rest. Without (or below 0): emptied,
    // hidden and its record dropped. Either way the icon follows `icon`.
    void setValue(std::optional<int> code, std::optional<int> icon = std::nullopt);
    void showIcon(std::optional<int> n);
    void tileDown();
    // A raised tile that may be discarded goes to the owner's betTile and comes down;
    // any other is raised.
    void tileUp();
    void tileHide();
    void setTileCanBet(bool canBet, bool grey);
    void actionDown(bool delayed);
    // With a record icon 2 is shown; clearing keeps the icon.
    void setBetCanTing(std::optional<BetCanTing> record);

    const std::optional<BetCanTing>& getBetCanTing() const { return _infoBtnCanTing; }
    std::optional<int> getTileInfo() const { return _info; }
    bool getIsTileIDown() const;
    eng::Node* getTileBackImage() const { return _imBg; }
    bool getTileCanBet() const { return _isCanBet; }

private:
    void placeAt(float height);

    std::optional<int> _info;
    eng::Vec2 _initP;
    bool _isCanBet = true;
    std::optional<BetCanTing> _infoBtnCanTing;
    eng::Node* _imBg = nullptr;  // the touch area, a child of _resNode
};
