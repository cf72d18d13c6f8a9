// Hand tests and the regional rule sets (YBMJ ready hands, 2/5/8 rules, edge and closed waits).
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "client/mjgame/MahjongUtils.h"
#include "client/mjgame/TileKind.h"

namespace {

const MjTiles kNoGhosts{};
const MjTiles kSevenPairsRule{TingRule::SevenPairs};
// Ranks 2, 5 and 8 of each suit, suit by suit.
const MjTiles k258 = [] {
    MjTiles v;
    for (int suit = 1; suit <= 3; ++suit)
        for (int rank : {2, 5, 8}) v.push_back(TileKind::of(suit, rank));
    return v;
}();

bool ends258(int kind) {
    int d = TileKind::rank(kind);
    return d == 2 || d == 5 || d == 8;
}
// A meld whose first two values differ; a one-tile meld has no second value to match.
bool isChowMeld(const MjTiles& meld) { return meld.size() < 2 || meld[0] != meld[1]; }

// Suits present, grouped as decomposeTiles groups kinds.
int suitsHeld(const MjTiles& hand, const MjTiles& meldTiles) {
    // Bit n stands for suit n, so a suit held many times still counts once, and honours set no bit
    // at all.
    unsigned bits = 0;
    for (const MjTiles* list : {&hand, &meldTiles})
        for (int k : *list)
            if (TileKind::inSuits(k)) bits |= 1u << TileKind::suit(k);
    return int((bits >> 1) & 1) + int((bits >> 2) & 1) + int((bits >> 3) & 1);
}

// Counts per kind for the counting forms of the pair and triple strips; empty when a value
// lies outside the kinds.
std::optional<std::array<std::uint8_t, TileKind::kBound>> countsOf(const MjTiles& kinds) {
    std::array<std::uint8_t, TileKind::kBound> c{};
    for (int k : kinds) {
        // A value outside the range would index past the array. The empty result sends the callers
        // to the list forms of the same tests instead.
        if (k < 0 || k >= TileKind::kBound) return std::nullopt;
        ++c[static_cast<std::size_t>(k)];
    }
    return c;
}

// checkPengPengHu on a copy: sorted and stripped of triples, each run of n leaves n mod 3.
bool pengPengOf(const MahjongUtils& mj, const MjTiles& kinds, const std::vector<MjTiles>& melds,
                const MjTiles& meldTiles) {
    auto c = countsOf(kinds);
    if (!c) {
        // The list form sorts and strips what it is given, so it works on a copy and the caller's
        // hand stays whole.
        MjTiles copy = kinds;
        return mj.checkPengPengHu(copy, melds, meldTiles);
    }
    for (const MjTiles& m : melds) {
        // A meld of four or more passes without its tiles being compared, so the group of the four
        // winds that checkYBMJIsNeedTing builds passes here too. A shorter meld must be three
        // equal tiles.
        if (m.size() >= 4) continue;
        if (m.size() < 3 || m[0] != m[1] || m[1] != m[2]) return false;
    }
    int left = 0, pairs = 0;
    for (std::uint8_t n : *c) {
        left += n % 3;
        if (n % 3 == 2) ++pairs;
    }
    // Both tests are needed. Counts 3, 3, 2 leave 2 in one kind and pass; counts 3, 3, 1, 1 also
    // leave 2, but as two single tiles, and fail on pairs.
    return left == 2 && pairs == 1;
}

// check7dui on a copy: 14 kinds that pair off completely.
bool sevenPairsOf(const MahjongUtils& mj, const MjTiles& kinds) {
    if (kinds.size() != 14) return false;
    auto c = countsOf(kinds);
    if (!c) {
        MjTiles copy = kinds;
        return mj.check7dui(copy);
    }
    // A kind held four times is even and passes as two pairs; checkSuper7Dui then looks for such a
    // kind.
    return std::all_of(c->begin(), c->end(), [](std::uint8_t n) { return n % 2 == 0; });
}

// The list is taken by value, so callers get an extended copy and their own hand or melds stay as
// they were for the next candidate.
template <typename T>
std::vector<T> with(std::vector<T> v, const T& extra) {
    v.push_back(extra);
    return v;
}

}  // namespace

// Works on kinds in place: once the melds pass, the caller's list is left sorted and without its
// triples, whatever the result. When a meld fails, the list is untouched.
bool MahjongUtils::checkPengPengHu(MjTiles& kinds, const std::vector<MjTiles>& melds, const MjTiles&) const {
    for (const MjTiles& m : melds) {
        if (m.size() >= 4) continue;
        if (m.size() < 3 || m[0] != m[1] || m[1] != m[2]) return false;
    }
    std::sort(kinds.begin(), kinds.end());
    whileAAA(kinds);
    return kinds.size() == 2 && kinds[0] == kinds[1];
}

bool MahjongUtils::checkYise(const MjTiles& kinds, const std::vector<MjTiles>&, const MjTiles& meldTiles) const {
    // Honours are not counted as a suit, so one suit mixed with honours passes, and so does a hand
    // of honours alone, with a count of 0.
    return suitsHeld(kinds, meldTiles) <= 1;
}

// On success the caller's list is empty. A list that is not 14 long is left as it was, while 14
// tiles that do not pair off stay behind sorted and reduced.
bool MahjongUtils::check7dui(MjTiles& kinds) const {
    if (kinds.size() != 14) return false;
    std::sort(kinds.begin(), kinds.end());
    whileDui(kinds);
    return kinds.empty();
}

// The caller supplies the seven pairs result. Without it a kind held four times means nothing
// here, since it could be a triple and part of a run.
bool MahjongUtils::checkSuper7Dui(bool sevenPairs, const TileCounts& counts) const {
    if (!sevenPairs) return false;
    for (int k : TileCounts::kinds())
        if (counts.get(k) == 4) return true;
    return false;
}

// The three suits must hold exactly 9, 3 and 2 tiles in some order, 14 in all, so a hand with
// tiles laid out in melds cannot pass. The nine must be ranks 1 to 9 once each, the three one meld
// and the two a pair.
bool MahjongUtils::checkYtl(const MjTiles& suit1, const MjTiles& suit2, const MjTiles& suit3) const {
    const MjTiles *nine = nullptr, *three = nullptr, *two = nullptr;
    for (const MjTiles* l : {&suit1, &suit2, &suit3}) {
        if (l->size() == 9) nine = l;
        if (l->size() == 3) three = l;
        if (l->size() == 2) two = l;
    }
    if (!nine || !three || !two) return false;
    // Position i is compared with rank i + 1, so the suit lists must arrive in ascending order.
    for (int i = 0; i < 9; ++i)
        if (TileKind::rank((*nine)[i]) != i + 1) return false;
    // whileSelect empties its argument on success, and the suit lists belong to the caller.
    MjTiles copy = *three;
    if (!whileSelect(copy)) return false;
    return (*two)[0] == (*two)[1];
}

bool MahjongUtils::checkTilesIndex(const MjTiles& hand, const std::vector<MjTiles>& melds, const MjTiles& meldTiles,
                                   const TileCounts& counts) const {
    // A terminal or honour somewhere.
    bool terminal = std::any_of(hand.begin(), hand.end(), TileKind::isTerminal) ||
                    std::any_of(meldTiles.begin(), meldTiles.end(), TileKind::isTerminal);
    // An honour in the hand counts only from two tiles up, while the meld test below accepts a
    // single one. The counts must already include the awaited tile, or a pair it completes is
    // missed.
    for (int k = TileKind::kFirstHonour; !terminal && k <= TileKind::kLastHonour; ++k) terminal = counts.get(k) >= 2;
    if (!terminal)
        terminal = std::any_of(meldTiles.begin(), meldTiles.end(), [](int k) { return !TileKind::inSuits(k); });
    if (!terminal) return false;

    int suits = suitsHeld(hand, meldTiles);
    // Only a hand of exactly two suits is turned away: three suits pass, and so do one suit or
    // none.
    if (suits != 3 && suits > 1) return false;

    // A pung somewhere.
    for (const MjTiles& m : melds)
        if (m.size() >= 4 || (m.size() == 3 && m[0] == m[1])) return true;
    // Three equal tiles are a pung only if the rest still completes without them. In ranks 2 2 2 3
    // 4, taking the 2s leaves 3 4, which fails: that hand is the pair 2 2 and the run 2 3 4.
    for (int k : TileCounts::kinds()) {
        if (counts.get(k) <= 2) continue;
        MjTiles rest = hand;
        removeHandsTileOne(rest, {k, k, k});
        std::sort(rest.begin(), rest.end());
        if (whileSelect(rest)) return true;
    }
    // Two equal dragons are accepted in place of a pung, and so is, below, an honour meld whose
    // first two tiles differ. Seven pairs, which has no pung, is the last way through.
    for (int k : TileKind::kDragons)
        if (counts.get(k) >= 2) return true;
    for (const MjTiles& m : melds)
        if (m.size() >= 2 && m[0] >= TileKind::kFirstHonour && m[1] != m[0]) return true;
    return sevenPairsOf(*this, hand);
}

// The numbers come out in ascending order, each with a comma after it except 6. One suit with
// seven pairs gives "1,3," and the same hand after a declaration gives "1,3,6".
std::string MahjongUtils::getTingTypes(bool yise, bool pengPeng, bool sevenPairs, bool superSevenPairs,
                                       bool twoTilePengPeng, bool afterDeclaration) const {
    std::string t;
    if (yise) t += "1,";
    if (pengPeng) t += "2,";
    if (sevenPairs) t += "3,";
    if (superSevenPairs) t += "4,";
    if (twoTilePengPeng) t += "5,";
    if (afterDeclaration) t += "6";
    return t;
}

std::vector<TingAndType> MahjongUtils::checkYBMJTingArrIsBaoTing(const MjTiles& waits, const MjTiles& hand,
                                                                 const std::vector<MjTiles>& melds,
                                                                 const MjTiles& meldTiles, const TileCounts& counts,
                                                                 bool afterDeclaration) const {
    std::vector<TingAndType> kept;
    for (int t : waits) {
        // checkTilesIndex reads both the counts and the hand, so the awaited tile goes into a copy
        // of each. Fresh copies per wait keep one candidate from leaking into the next.
        TileCounts withCounts = counts;
        withCounts.add(t, 1);
        MjTiles withHand = with(hand, t);
        if (!checkTilesIndex(withHand, melds, meldTiles, withCounts)) continue;
        bool yise = checkYise(withHand, melds, meldTiles);
        bool pengPeng = pengPengOf(*this, withHand, melds, meldTiles);
        bool seven = sevenPairsOf(*this, withHand);
        bool super7 = checkSuper7Dui(seven, counts);
        // Two tiles with the awaited one means the hand was down to a single tile, everything else
        // lying in melds.
        bool twoTile = pengPeng && withHand.size() == 2;
        // A hand with none of the special forms counts only while it has no melds. After a
        // declaration one meld is allowed, because that one is the group just declared.
        bool counted = yise || pengPeng || seven || melds.empty() || (melds.size() == 1 && afterDeclaration);
        if (counted) kept.push_back({t, getTingTypes(yise, pengPeng, seven, super7, twoTile, afterDeclaration)});
    }
    return kept;
}

std::vector<TingAndType> MahjongUtils::checkYBMJDelIsBaoTing(const MjTiles& group, const MjTiles& hand,
                                                             const std::vector<MjTiles>& melds,
                                                             const MjTiles& meldTiles, const TileCounts& counts) const {
    TileCounts rest = counts;
    // Counting down tile by tile makes a repeated tile in the group need that many copies: three
    // dragons plus a fourth need two of the repeated one. One tile short and the group yields
    // nothing.
    for (int k : group) {
        if (rest.get(k) < 1) return {};
        rest.add(k, -1);
    }
    MjTiles restHand = hand;
    removeHandsTileOne(restHand, group);
    std::vector<MjTiles> restMelds = with(melds, group);
    MjTiles restMeldTiles = meldTiles;
    restMeldTiles.insert(restMeldTiles.end(), group.begin(), group.end());
    // Taking four tiles from a hand of 14 leaves 10, a size getTingCards accepts. Seven pairs
    // needs 13 tiles in hand, so no rule is passed for it.
    MjTiles waits = getTingCards(restHand, kNoGhosts, {}, true);
    if (waits.empty()) return {};
    return checkYBMJTingArrIsBaoTing(waits, restHand, restMelds, restMeldTiles, rest, true);
}

namespace {
// Remainder 2 fits a hand that still has to discard (14, 11, 8, 5, 2), remainder 1 a hand that is
// waiting (13, 10, 7, 4, 1).
bool fitsSize(const MjValues& hand, std::size_t remainder) { return hand.size() % 3 == remainder && hand.size() <= 14; }
}  // namespace

// Works in two stages. Single discards that leave the hand waiting come first, each filtered by
// checkYBMJTingArrIsBaoTing. Groups of four are tried only when no discard leaves a wait at all;
// if discards exist but the filter drops them all, the result is empty and the groups are not
// tried.
std::vector<BaoTingOption> MahjongUtils::checkYBMJIsNeedTing(const MjValues& handCodes, const MjMelds& melds) const {
    if (!fitsSize(handCodes, 2)) return {};
    auto inc = decomposeTilesToInclude(handCodes, melds);
    if (!inc) return {};
    std::vector<BaoTingOption> options;
    auto bets = getBetTingTiles(inc->hand, kNoGhosts, kSevenPairsRule, true);
    if (!bets.empty()) {
        for (const BetCanTing& rec : bets) {
            // The discard leaves both the counts and the hand, since the filter reads the two
            // together. getBetTingTiles sets bet in each of its records, so it can be
            // dereferenced.
            TileCounts counts = inc->tileCounts;
            counts.add(*rec.bet, -1);
            MjTiles hand = inc->hand;
            removeHandsTileOne(hand, {*rec.bet});
            auto kept = checkYBMJTingArrIsBaoTing(rec.ting, hand, inc->melds, inc->meldTiles, counts, false);
            if (!kept.empty()) options.push_back({{*rec.bet}, std::move(kept)});
        }
        return options;
    }
    std::vector<MjTiles> groups;
    for (int k : TileCounts::kinds())
        if (inc->tileCounts.get(k) == 4) groups.push_back({k, k, k, k});
    // The special melds: the four winds, the three dragons with a fourth dragon.
    groups.emplace_back(TileKind::kWinds.begin(), TileKind::kWinds.end());
    for (int fourth : TileKind::kDragons) {
        groups.emplace_back(TileKind::kDragons.begin(), TileKind::kDragons.end());
        groups.back().push_back(fourth);
    }
    for (const MjTiles& group : groups) {
        auto kept = checkYBMJDelIsBaoTing(group, inc->hand, inc->melds, inc->meldTiles, inc->tileCounts);
        if (!kept.empty()) options.push_back({group, std::move(kept)});
    }
    return options;
}

// base is the suit's rank 0, so base + 2 is its rank 2. Ranks 2 2 3 4 5 pass, as taking the 2s
// leaves a run. If only one copy is held, only that one goes, and a suit of 3n + 2 tiles is left
// with 3n + 1, which never completes.
bool MahjongUtils::del258CanHu(const MjTiles& suitKinds, int base) const {
    for (int k : {base + 2, base + 5, base + 8}) {
        if (std::find(suitKinds.begin(), suitKinds.end(), k) == suitKinds.end()) continue;
        MjTiles rest = suitKinds;
        removeHandsTileOne(rest, {k, k});
        if (whileSelect(rest)) return true;
    }
    return false;
}

// One suit, all pungs, seven pairs and the 1 to 9 straight keep a wait whatever its pair is. A
// wait that gives none of these needs a pair of rank 2, 5 or 8 and no chow among the melds.
MjTiles MahjongUtils::check258Ting(const MjTiles& waits, const MjTiles& hand, const std::vector<MjTiles>& melds,
                                   const MjTiles& meldTiles, const TileCounts&) const {
    bool chowMeld = std::any_of(melds.begin(), melds.end(), isChowMeld);
    MjTiles kept;
    for (int t : waits) {
        MjTiles withHand = with(hand, t);
        if (checkYise(withHand, melds, meldTiles) || pengPengOf(*this, withHand, melds, meldTiles) ||
            sevenPairsOf(*this, withHand)) {
            kept.push_back(t);
            continue;
        }
        TileGroups g = decomposeTiles(withHand, kNoGhosts, true);
        if (checkYtl(g.suit1, g.suit2, g.suit3)) {
            kept.push_back(t);
            continue;
        }
        if (chowMeld) continue;
        const std::array<std::pair<const MjTiles*, int>, 3> suits{
            {{&g.suit1, TileKind::of(1, 0)}, {&g.suit2, TileKind::of(2, 0)}, {&g.suit3, TileKind::of(3, 0)}}};
        for (const auto& [list, base] : suits) {
            // The pair sits in the group with 3n + 2 tiles: in suits of 5, 3 and 6 only the first
            // is examined. When the pair is of honours no suit has that size, and the wait is
            // dropped.
            if (list->size() % 3 == 2 && del258CanHu(*list, base)) {
                kept.push_back(t);
                // Stopping at the first suit that fits keeps a wait from being listed twice.
                break;
            }
        }
    }
    return kept;
}

std::vector<BetCanTing> MahjongUtils::wk258BetTing(const MjValues& handCodes, const MjMelds& melds) const {
    if (!fitsSize(handCodes, 2)) return {};
    auto inc = decomposeTilesToInclude(handCodes, melds);
    if (!inc) return {};
    std::vector<BetCanTing> records;
    for (const BetCanTing& rec : getBetTingTiles(inc->hand, kNoGhosts, kSevenPairsRule, true)) {
        TileCounts counts = inc->tileCounts;
        counts.add(*rec.bet, -1);
        MjTiles hand = inc->hand;
        removeHandsTileOne(hand, {*rec.bet});
        MjTiles kept = check258Ting(rec.ting, hand, inc->melds, inc->meldTiles, counts);
        if (!kept.empty()) records.push_back({rec.bet, std::move(kept)});
    }
    // A second way to wait, apart from the search: tiles of ranks 2, 5 and 8 only, in hand and
    // melds together, need no complete shape. The loops count the tiles that stand in the way.
    int odd = 0;
    std::optional<int> oddHandTile;
    for (int k : inc->hand) {
        if (ends258(k)) continue;
        ++odd;
        oddHandTile = k;
    }
    for (int k : inc->meldTiles)
        if (!ends258(k)) ++odd;
    // With one such tile, and that tile in the hand, discarding it leaves ranks 2, 5 and 8 only,
    // and the hand then waits on all nine kinds of k258.
    if (odd == 1) {
        records.push_back({oddHandTile, k258});
    } else if (odd == 0) {
        // With none in the way any discard will do, so each hand tile gets a record. These are
        // appended and not merged, so a discard may already have a record from the search above.
        for (int k : inc->hand) records.push_back({k, k258});
    }
    return records;
}

MjTiles MahjongUtils::wk258Ting(const MjValues& handCodes, const MjMelds& melds, bool isKind) const {
    if (!fitsSize(handCodes, 1)) return {};
    auto inc = decomposeTilesToInclude(handCodes, melds);
    if (!inc) return {};
    MjTiles raw;
    // The values can be dereferenced only because decomposeTilesToInclude has returned a hand,
    // which it does not do when a value is not a number. Keep that call first.
    for (const TileValue& v : handCodes) raw.push_back(*v.value());
    // The search gets the values as they came, with isKind telling it whether to convert them,
    // while the filter below works on the kinds in inc.
    MjTiles waits = getTingCards(raw, kNoGhosts, kSevenPairsRule, isKind);
    MjTiles kept = check258Ting(waits, inc->hand, inc->melds, inc->meldTiles, inc->tileCounts);
    bool all258 = std::all_of(inc->hand.begin(), inc->hand.end(), ends258) &&
                  std::all_of(inc->meldTiles.begin(), inc->meldTiles.end(), ends258);
    if (all258) contactTingReslut(kept, k258);
    return kept;
}

namespace {
enum class WaitFilter { None, Edge, Closed };

// The marker is tested before the chow, so a meld that starts with it never counts as one. Two
// markers and a pung give Edge; one marker and one chow give None. front() needs a non-empty meld,
// which decomposeTilesToInclude ensures.
WaitFilter czmjFilter(const std::vector<MjTiles>& melds) {
    int markers = 0, chows = 0;
    for (const MjTiles& m : melds) {
        if (m.front() == kMarkerMeld) ++markers;
        else if (isChowMeld(m)) ++chows;
    }
    if (markers == 2 && chows == 0) return WaitFilter::Edge;
    if (markers == 0 && chows == 2) return WaitFilter::Closed;
    return WaitFilter::None;
}
}  // namespace

std::vector<BetCanTing> MahjongUtils::czmjBetTing(const MjValues& handCodes, const MjMelds& melds) const {
    if (!fitsSize(handCodes, 2)) return {};
    auto inc = decomposeTilesToInclude(handCodes, melds);
    if (!inc) return {};
    auto bets = getBetTingTiles(inc->hand, kNoGhosts, kSevenPairsRule, true);
    // The filter depends on the melds alone, which a discard does not change, so it is worked out
    // once for all records.
    WaitFilter filter = czmjFilter(inc->melds);
    if (filter == WaitFilter::None) return bets;
    std::vector<BetCanTing> records;
    for (const BetCanTing& rec : bets) {
        MjTiles hand = inc->hand;
        removeHandsTileOne(hand, {*rec.bet});
        MjTiles kept = filter == WaitFilter::Edge ? czmjBianTing(rec.ting, hand) : czmjZuanTing(rec.ting, hand);
        // A discard whose waits are all filtered out is no longer a waiting discard and gets no
        // record.
        if (!kept.empty()) records.push_back({rec.bet, std::move(kept)});
    }
    return records;
}

MjTiles MahjongUtils::czmjTing(const MjValues& handCodes, const MjMelds& melds, bool isKind) const {
    if (!fitsSize(handCodes, 1)) return {};
    auto inc = decomposeTilesToInclude(handCodes, melds);
    if (!inc) return {};
    MjTiles raw;
    for (const TileValue& v : handCodes) raw.push_back(*v.value());
    MjTiles waits = getTingCards(raw, kNoGhosts, kSevenPairsRule, isKind);
    switch (czmjFilter(inc->melds)) {
        case WaitFilter::Edge: return czmjBianTing(waits, inc->hand);
        case WaitFilter::Closed: return czmjZuanTing(waits, inc->hand);
        case WaitFilter::None: break;
    }
    return waits;
}

namespace {
// The hand without one each of a and b, when it holds both.
std::optional<MjTiles> withoutBoth(const MahjongUtils& mj, const MjTiles& hand, int a, int b) {
    MjTiles rest = hand;
    mj.removeHandsTileOne(rest, {a, b});
    // The hand is two shorter only if both tiles were found. Adding 2 on the left avoids
    // subtracting from an unsigned size, which would wrap for a hand of one tile.
    if (rest.size() + 2 != hand.size()) return std::nullopt;
    return rest;
}
}  // namespace

// Keeps a wait only where it closes a run at its edge: a 3 on 1 2, or a 7 on 8 9. With 1 2 5 5 and
// the wait 3, removing 1 and 2 leaves the pair 5 5, which is complete. With 4 5 9 9 the wait 3 is
// dropped, as there is no 1 or 2.
MjTiles MahjongUtils::czmjBianTing(const MjTiles& waits, const MjTiles& hand) const {
    MjTiles kept;
    for (int t : waits) {
        std::optional<MjTiles> rest;
        if (TileKind::rank(t) == 3) rest = withoutBoth(*this, hand, t - 1, t - 2);
        else if (TileKind::rank(t) == 7) rest = withoutBoth(*this, hand, t + 1, t + 2);
        if (rest && whileSelect(*rest)) kept.push_back(t);
    }
    return kept;
}

// Keeps a wait only where it fills the middle of a run. With 4 6 9 9 and the wait 5, removing 4
// and 6 leaves 9 9 and the wait stays; with 2 3 9 9 the wait 4 would need a 5 and is dropped.
MjTiles MahjongUtils::czmjZuanTing(const MjTiles& waits, const MjTiles& hand) const {
    MjTiles kept;
    for (int t : waits) {
        auto rest = withoutBoth(*this, hand, t - 1, t + 1);
        if (rest && whileSelect(*rest)) kept.push_back(t);
    }
    return kept;
}
