/*
 * Turns tile codes into kinds and, on top of that, orders hands for display, picks tile images and
 * splits hands into suits for the tile logic. changeTileNum is the shared base: the groupings
 * classify by its result, but the display paths keep the original codes while the logic paths
 * mostly keep kinds. The sort methods append to their output list instead of replacing it, so its
 * earlier content counts towards their 14-tile test.
 */
#include "client/mjgame/MahjongUtils.h"

#include <algorithm>

#include "client/mjgame/MjNodeFace.h"
#include "client/mjgame/TileKind.h"

MahjongUtils mahjongUtils;

namespace {

// Face index of a code; negative values (never sent) are taken modulo 16 upwards.
int faceIndex(int code) { return ((code % 16) + 16) % 16; }

// Meant for codes of one block, since the face index ignores the block. Stable, so copies of one
// face keep their incoming order: 5, 21, 8 becomes 8, 5, 21.
void sortByFaceDescending(MjTiles& codes) {
    std::stable_sort(codes.begin(), codes.end(), [](int a, int b) { return faceIndex(a) > faceIndex(b); });
}

bool contains(const MjTiles& list, int v) { return std::find(list.begin(), list.end(), v) != list.end(); }

// The suit lists of a grouping: 1x, 2x, 3x, or the other list for anything else.
template <class Groups>
MjTiles& suitList(Groups& g, MjTiles& other, int kind) {
    switch (TileKind::suit(kind)) {
        case 1: return g.suit1;
        case 2: return g.suit2;
        case 3: return g.suit3;
        default: return other;
    }
}

// Groups of the wild-tile display orders.
struct DisplayGroups {
    MjTiles suit1, suit2, suit3, honours, wild, red;
};

// The groups hold codes, not kinds. The wild test comes first, so a red dragon that is itself wild
// lands in wild even with redApart set. The wild and red lists stay in input order.
DisplayGroups groupForDisplay(const MahjongUtils& mj, const MjTiles& codes, const MjTiles& ghostKinds, bool redApart) {
    DisplayGroups g;
    for (int code : codes) {
        int kind = mj.changeTileNum(code);
        if (TileKind::isWild(kind, ghostKinds)) g.wild.push_back(code);
        else if (redApart && kind == TileKind::kRedDragon) g.red.push_back(code);
        else suitList(g, g.honours, kind).push_back(code);
    }
    sortByFaceDescending(g.suit1);
    sortByFaceDescending(g.suit2);
    sortByFaceDescending(g.suit3);
    sortByFaceDescending(g.honours);
    return g;
}

// With 14 tiles and at least one wild, the first tile moves to the very end, behind the wild ones.
void appendDisplay(MjTiles& out, const DisplayGroups& g) {
    for (const MjTiles* part : {&g.honours, &g.suit3, &g.suit1, &g.suit2, &g.wild})
        out.insert(out.end(), part->begin(), part->end());
    // A full hand shows its drawn tile apart at the end.
    if (out.size() == 14 && !g.wild.empty()) std::rotate(out.begin(), out.begin() + 1, out.end());
}

}  // namespace

MahjongUtils::MahjongUtils() : _cardStore(TileCounts::kinds()) {}

int MahjongUtils::changeTileNum(int code) const {
    // Values outside the range come back unchanged. Inside it, code 70 is block 1 with face 6,
    // which gives the 1x tile of rank 7. Suit faces are not range-checked here, so callers that
    // need a real tile test isKind on the result.
    if (code < 0 || code > 248) return code;
    // Blocks of 64 codes hold the 3x, 1x and 2x suits and the honours; the face index counts
    // from rank 1, or from the first honour.
    int face = code % 16;
    switch (code / 64) {
        case 0: return TileKind::of(3, 1) + face;
        case 1: return TileKind::of(1, 1) + face;
        case 2: return TileKind::of(2, 1) + face;
        default: {
            // There are seven honours: code 198 has face 6 and is the last of them, while 199 has
            // face 7 and is returned as it is.
            const int honour = TileKind::kFirstHonour + face;
            return TileKind::isHonour(honour) ? honour : code;
        }
    }
}

void MahjongUtils::setCardStore(MjTiles kinds) {
    _cardStore = std::move(kinds);
    // The comparison depends on order: the same kinds listed differently do not count as all
    // kinds.
    _cardStoreIsAllKinds = _cardStore == TileCounts::kinds();
}

// Takes out one copy per listed value, so removing {5} from {5, 5, 7} leaves {5, 7}; values not
// held are skipped. The two lists must be different objects, because erasing would upset the loop
// over values.
void MahjongUtils::removeHandsTileOne(MjTiles& hand, const MjTiles& values) const {
    for (int v : values) {
        auto it = std::find(hand.begin(), hand.end(), v);
        if (it != hand.end()) hand.erase(it);
    }
}

// Repeats are kept. out must not be one of the four parts, as a vector cannot insert a range of
// itself.
void MahjongUtils::contactCard(MjTiles& out, const MjTiles& a, const MjTiles& b, const MjTiles& c,
                               const MjTiles& d) const {
    for (const MjTiles* part : {&a, &b, &c, &d}) out.insert(out.end(), part->begin(), part->end());
}

// Tests against the growing out, so repeats inside list are added once too.
void MahjongUtils::contactTingReslut(MjTiles& out, const MjTiles& list) const {
    for (int v : list)
        if (!contains(out, v)) out.push_back(v);
}

namespace {
// Finds only equal neighbours, so the list has to be sorted for every repeat to be seen. The scan
// restarts after each removal because the gap can bring equal tiles together: with run 2, {4, 6,
// 6, 4} becomes {4, 4} and then empty.
void stripRuns(MjTiles& list, std::size_t run) {
    for (;;) {
        bool removed = false;
        for (std::size_t i = 0; i + run <= list.size(); ++i) {
            if (std::all_of(list.begin() + i + 1, list.begin() + i + run, [&](int v) { return v == list[i]; })) {
                list.erase(list.begin() + i, list.begin() + i + run);
                removed = true;
                break;
            }
        }
        if (!removed) return;
    }
}
}  // namespace

void MahjongUtils::whileDui(MjTiles& list) const { stripRuns(list, 2); }
// Four of a kind leave one tile behind, since only three go at a time.
void MahjongUtils::whileAAA(MjTiles& list) const { stripRuns(list, 3); }

// Groups by raw code range without converting to kinds; anything outside 0-191, negative values
// included, joins the honours.
void MahjongUtils::sortCard(MjTiles& out, const MjTiles& codes) const {
    MjTiles block0, block1, block2, honours;
    for (int code : codes) {
        if (code >= 0 && code < 64) block0.push_back(code);
        else if (code >= 64 && code < 128) block1.push_back(code);
        else if (code >= 128 && code < 192) block2.push_back(code);
        else honours.push_back(code);
    }
    for (MjTiles* part : {&honours, &block0, &block1, &block2}) {
        sortByFaceDescending(*part);
        out.insert(out.end(), part->begin(), part->end());
    }
    // Only an honour in front is moved to the end; a full hand that starts with a suit tile keeps
    // its order.
    if (out.size() == 14 && out.front() >= 192) std::rotate(out.begin(), out.begin() + 1, out.end());
}

void MahjongUtils::sortCardHasGhost(MjTiles& out, const MjTiles& codes, const MjTiles& ghostKinds) const {
    appendDisplay(out, groupForDisplay(*this, codes, ghostKinds, false));
}

void MahjongUtils::sortCardHZAsLai(MjTiles& out, const MjTiles& codes, const MjTiles& ghostKinds) const {
    // Without a wild kind to stand for, red dragons stay honours as in sortCardHasGhost.
    if (ghostKinds.empty() || !TileKind::isKind(ghostKinds.back())) {
        sortCardHasGhost(out, codes, ghostKinds);
        return;
    }
    DisplayGroups g = groupForDisplay(*this, codes, ghostKinds, true);
    int ghost = ghostKinds.back();
    MjTiles* target = &suitList(g, g.honours, ghost);
    // The target list is sorted high to low, so index 0 has the highest kind. With ranks 9, 6, 2
    // and a wild rank 4 of that suit, pos stops at 2 and the red dragon goes between 6 and 2.
    auto kindAt = [&](std::size_t i) { return changeTileNum((*target)[i]); };
    std::size_t pos = 0;
    if (target->empty() || kindAt(0) <= ghost) {
        pos = 0;
    } else if (ghost <= kindAt(target->size() - 1)) {
        pos = target->size();
    } else {
        while (pos < target->size() && kindAt(pos) >= ghost) ++pos;
    }
    // Each insertion uses the same position, so several red dragons end up in reverse of their
    // input order.
    for (int red : g.red) target->insert(target->begin() + static_cast<std::ptrdiff_t>(pos), red);
    appendDisplay(out, g);
}

void MahjongUtils::setTileSprite(MjFaceTarget& node, int code) const {
    // A value that is no tile (-1 for none) leaves the face as it was.
    int kind = changeTileNum(code);
    if (code < 0 || !TileKind::isKind(kind)) return;
    setTileSpriteWithNum(node, kind);
}

// Takes a kind, not a code, and puts it into the file name unchecked; setTileSprite does the
// checking before it calls this.
void MahjongUtils::setTileSpriteWithNum(MjFaceTarget& node, int kind) const {
    node.setChildFrame("sprite_value", "mjgame/image/tile/zijia1_" + std::to_string(kind) + ".png");
}

// Zero or less hides the icon and leaves its old frame in place; a positive value sets the new
// frame before showing it.
void MahjongUtils::setTileIcon(MjFaceTarget& node, int icon) const {
    if (icon > 0) {
        node.setChildFrame("sprite_icon", "mjgame/image/mjIcon/sprite_icon" + std::to_string(icon) + ".png");
        node.setChildVisible("sprite_icon", true);
    } else {
        node.setChildVisible("sprite_icon", false);
    }
}

void MahjongUtils::setTileSprite(eng::Node& node, int code) const {
    MjNodeFace face(node);
    setTileSprite(face, code);
}

void MahjongUtils::setTileSpriteWithNum(eng::Node& node, int kind) const {
    MjNodeFace face(node);
    setTileSpriteWithNum(face, kind);
}

void MahjongUtils::setTileIcon(eng::Node& node, int icon) const {
    MjNodeFace face(node);
    setTileIcon(face, icon);
}

// isKind has to be true for tiles that are already kinds, or they would be read as codes and
// converted again. The result holds kinds, ascending per suit, with honours in other.
TileGroups MahjongUtils::decomposeTiles(const MjTiles& tiles, const MjTiles& ghostKinds, bool isKind) const {
    TileGroups g;
    for (int v : tiles) {
        int kind = isKind ? v : changeTileNum(v);
        if (TileKind::isWild(kind, ghostKinds)) g.wild.push_back(kind);
        else suitList(g, g.other, kind).push_back(kind);
    }
    for (MjTiles* part : {&g.suit1, &g.suit2, &g.suit3, &g.other}) std::sort(part->begin(), part->end());
    return g;
}

// Chooses the group by kind but stores the code, highest face first: 66 and 71 end up in suit1 as
// 71, 66.
TileGroups MahjongUtils::decomposeTilesValue(const MjTiles& codes, const MjTiles& ghostKinds) const {
    TileGroups g;
    for (int code : codes) {
        int kind = changeTileNum(code);
        if (TileKind::isWild(kind, ghostKinds)) g.wild.push_back(code);
        else suitList(g, g.other, kind).push_back(code);
    }
    for (MjTiles* part : {&g.suit1, &g.suit2, &g.suit3, &g.other}) sortByFaceDescending(*part);
    return g;
}

// All or nothing: one absent value, one hand code that is no tile or one empty meld gives no
// result at all.
std::optional<IncludedHand> MahjongUtils::decomposeTilesToInclude(const MjValues& handCodes,
                                                                  const MjMelds& melds) const {
    IncludedHand r;
    for (const TileValue& v : handCodes) {
        if (!v.value()) return std::nullopt;
        int kind = changeTileNum(*v.value());
        // Every hand tile is counted, so it has to be a tile in use.
        if (*v.value() < 0 || !TileKind::isKind(kind)) return std::nullopt;
        r.hand.push_back(kind);
    }
    for (const MjValues& meld : melds) {
        if (meld.empty()) return std::nullopt;
        MjTiles kinds;
        for (const TileValue& v : meld) {
            if (!v.value()) return std::nullopt;
            // Meld tiles only need a value; they are not tested with isKind and stay out of
            // tileCounts, which covers the hand alone.
            kinds.push_back(changeTileNum(*v.value()));
        }
        r.meldTiles.insert(r.meldTiles.end(), kinds.begin(), kinds.end());
        r.melds.push_back(std::move(kinds));
    }
    for (int kind : r.hand) r.tileCounts.add(kind, 1);
    // Only the hand is sorted; melds and the flat meldTiles keep the order they came in.
    std::sort(r.hand.begin(), r.hand.end());
    return r;
}
