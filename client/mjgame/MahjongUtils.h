#pragma once
// Tile logic of the mahjong tables (module "mjgame.MahjongUtils"): tile codes and kinds, hand
// order, tile faces, the waiting-tile search and the regional rule sets. One global object,
// mahjongUtils; its only state is the candidate list.
//
// Codes are what the server and the nodes carry (0-248, -1 for none); kinds are faces, read
// through TileKind.
#include <string>
#include <vector>

#include "client/mjgame/MjFaceTarget.h"
#include "client/mjgame/MjTypes.h"
#include "client/mjgame/TileCounts.h"
#include "client/mjgame/TileValue.h"

namespace eng {
class Node;
}

using MjValues = std::vector<TileValue>;
using MjMelds = std::vector<MjValues>;

class MahjongUtils {
public:
    MahjongUtils();
    virtual ~MahjongUtils() = default;

    // --- codes, kinds, lists --------------------------------------------------------------

    int changeTileNum(int code) const;
    void setCardStore(MjTiles kinds);
    const MjTiles& cardStore() const { return _cardStore; }

    void removeHandsTileOne(MjTiles& hand, const MjTiles& values) const;
    void contactCard(MjTiles& out, const MjTiles& a, const MjTiles& b, const MjTiles& c, const MjTiles& d) const;
    void contactTingReslut(MjTiles& out, const MjTiles& list) const;
    void whileDui(MjTiles& list) const;
    void whileAAA(MjTiles& list) const;

    // Display order; each appends to out (callers pass an empty list).
    void sortCard(MjTiles& out, const MjTiles& codes) const;
    void sortCardHasGhost(MjTiles& out, const MjTiles& codes, const MjTiles& ghostKinds) const;
    void sortCardHZAsLai(MjTiles& out, const MjTiles& codes, const MjTiles& ghostKinds) const;

    // Faces and icons of a tile node (children "sprite_value" and "sprite_icon").
    void setTileSprite(MjFaceTarget& node, int code) const;
    void setTileSpriteWithNum(MjFaceTarget& node, int kind) const;
    void setTileIcon(MjFaceTarget& node, int icon) const;
    void setTileSprite(eng::Node& node, int code) const;
    void setTileSpriteWithNum(eng::Node& node, int kind) const;
    void setTileIcon(eng::Node& node, int icon) const;

    TileGroups decomposeTiles(const MjTiles& tiles, const MjTiles& ghostKinds, bool isKind) const;
    TileGroups decomposeTilesValue(const MjTiles& codes, const MjTiles& ghostKinds) const;
    // Empty when a value is not a number, a hand code is not a tile in use, or a meld is empty.
    std::optional<IncludedHand> decomposeTilesToInclude(const MjValues& handCodes, const MjMelds& melds) const;

    // --- waiting-tile search --------------------------------------------------------------

    // Waits of a hand of 13 (10, 7, 4, 1) tiles; the rules TingRule::SevenPairs and
    // TingRule::ThirteenOrphans allow those hands.
    // A hand of another size, a value that is not a tile or a kind held five times: no wait.
    virtual MjTiles getTingCards(const MjTiles& hand, const MjTiles& ghostKinds, const MjTiles& rules,
                                 bool isKind) const;
    // Discards of a hand of 14 (11, 8, 5, 2) tiles that leave it waiting, in first-seen order.
    virtual std::vector<BetCanTing> getBetTingTiles(const MjTiles& hand, const MjTiles& ghostKinds,
                                                    const MjTiles& rules, bool isKind) const;
    // Complete hand without wild tiles; emptied on success, unchanged on failure. A value that
    // is not a tile kind fails.
    virtual bool whileSelect(MjTiles& kinds) const;
    // Melds can be taken out so that the wild tiles complete the rest.
    bool whileLaiSelect(const MjTiles& kinds, int wilds) const;
    // The counting test of a remainder from which melds were taken out.
    bool checkLaiHu(const MjTiles& kinds, int wilds) const;
    bool checkDouble(int size, int wilds, const MjTiles& kinds) const;
    bool checkHZSingle(int size, int wilds, const MjTiles& kinds) const;
    MjTiles checkAddCanHu(const MjTiles& group) const;
    void contactTingTiles(const MjTiles& group, MjTiles& out) const;
    MjTiles checkTingNotGhost(const MjTiles& suit1, const MjTiles& suit2, const MjTiles& suit3, const MjTiles& other,
                              const MjTiles& rules = {}) const;
    MjTiles checkTingHasGhost(const MjTiles& suit1, const MjTiles& suit2, const MjTiles& suit3, const MjTiles& other,
                              const MjTiles& wild, const MjTiles& rules = {}) const;
    MjTiles ting7Dui(const MjTiles& suit1, const MjTiles& suit2, const MjTiles& suit3, const MjTiles& other,
                     const MjTiles& wild) const;
    MjTiles check13Yao(MjTiles& kinds) const;

    // --- hand tests and regional rule sets -------------------------------------------------

    bool checkPengPengHu(MjTiles& kinds, const std::vector<MjTiles>& melds, const MjTiles& meldTiles) const;
    bool checkYise(const MjTiles& kinds, const std::vector<MjTiles>& melds, const MjTiles& meldTiles) const;
    bool check7dui(MjTiles& kinds) const;
    bool checkSuper7Dui(bool sevenPairs, const TileCounts& counts) const;
    bool checkYtl(const MjTiles& suit1, const MjTiles& suit2, const MjTiles& suit3) const;
    bool checkTilesIndex(const MjTiles& hand, const std::vector<MjTiles>& melds, const MjTiles& meldTiles,
                         const TileCounts& counts) const;

    std::vector<BaoTingOption> checkYBMJIsNeedTing(const MjValues& handCodes, const MjMelds& melds) const;
    std::vector<TingAndType> checkYBMJTingArrIsBaoTing(const MjTiles& waits, const MjTiles& hand,
                                                       const std::vector<MjTiles>& melds, const MjTiles& meldTiles,
                                                       const TileCounts& counts, bool afterDeclaration) const;
    std::string getTingTypes(bool yise, bool pengPeng, bool sevenPairs, bool superSevenPairs, bool twoTilePengPeng,
                             bool afterDeclaration) const;
    std::vector<TingAndType> checkYBMJDelIsBaoTing(const MjTiles& group, const MjTiles& hand,
                                                   const std::vector<MjTiles>& melds, const MjTiles& meldTiles,
                                                   const TileCounts& counts) const;

    std::vector<BetCanTing> wk258BetTing(const MjValues& handCodes, const MjMelds& melds) const;
    MjTiles check258Ting(const MjTiles& waits, const MjTiles& hand, const std::vector<MjTiles>& melds,
                         const MjTiles& meldTiles, const TileCounts& counts) const;
    MjTiles wk258Ting(const MjValues& handCodes, const MjMelds& melds, bool isKind = false) const;
    bool del258CanHu(const MjTiles& suitKinds, int base) const;

    std::vector<BetCanTing> czmjBetTing(const MjValues& handCodes, const MjMelds& melds) const;
    MjTiles czmjTing(const MjValues& handCodes, const MjMelds& melds, bool isKind = false) const;
    MjTiles czmjBianTing(const MjTiles& waits, const MjTiles& hand) const;
    MjTiles czmjZuanTing(const MjTiles& waits, const MjTiles& hand) const;

private:
    MjTiles _cardStore;
    bool _cardStoreIsAllKinds = true;  // the default list: waits can be read off a bit set
};

extern MahjongUtils mahjongUtils;
