// Waiting-tile search. Hands are read into tile counts (HandShape) and every candidate is
// judged from per-suit results, never by a backtracking search over the list.
#include <algorithm>
#include <array>

#include "client/mjgame/HandShape.h"
#include "client/mjgame/MahjongUtils.h"

namespace {

constexpr std::array<int, 13> kOrphans{11, 19, 21, 29, 31, 39, 41, 42, 43, 44, 45, 46, 47};

bool hasRule(const MjTiles& rules, int rule) { return std::find(rules.begin(), rules.end(), rule) != rules.end(); }

void merge(MjTiles& out, int kind) {
    if (std::find(out.begin(), out.end(), kind) == out.end()) out.push_back(kind);
}

// Kinds worth trying on a group: each kind with its neighbours, in the order of a list that
// receives each new candidate at its front.
MjTiles addCandidates(const MjTiles& group) {
    MjTiles order;
    std::array<bool, 48> seen{};
    auto put = [&](int k) {
        if (k >= 0 && k < 48 ? !seen[k] : std::find(order.begin(), order.end(), k) == order.end()) {
            if (k >= 0 && k < 48) seen[k] = true;
            order.push_back(k);
        }
    };
    for (int t : group) {
        put(t);
        if (t <= 40) {
            int rank = t % 10;
            if (rank == 1) {
                put(t + 1);
            } else if (rank == 9) {
                put(t - 1);
            } else {
                put(t - 1);
                put(t + 1);
            }
        }
    }
    std::reverse(order.begin(), order.end());
    return order;
}

// Waits without wild tiles: the one group that is not complete, or else the groups holding a
// pair, take the new tile.
MjTiles waitsWithoutWilds(const HandShape& shape) {
    int pairGroups = 0;
    for (int p = 0; p < HandShape::kParts; ++p)
        if (shape.partSize(p) % 3 == 2) ++pairGroups;
    if (pairGroups > 2) return {};
    int failed = -1, failures = 0;
    for (int p = 0; p < HandShape::kParts; ++p) {
        if (!shape.partComplete(p)) {
            failed = p;
            ++failures;
        }
    }
    unsigned mask = 0;
    if (failures == 1) {
        mask = 1u << failed;
    } else if (failures == 0) {
        for (int p = 0; p < HandShape::kParts; ++p)
            if (shape.partSize(p) % 3 == 2) mask |= 1u << p;
    } else {
        return {};
    }
    MjTiles target;
    for (int p = 0; p < HandShape::kParts; ++p)
        if (mask & (1u << p)) shape.appendPartKinds(p, target);
    MjTiles waits;
    for (int t : addCandidates(target)) {
        int idx = HandShape::indexOf(t);
        if (idx < 0) continue;
        HandShape with = shape;
        with.add(idx, 1);
        if (with.partsComplete(mask | (1u << HandShape::partOf(idx)))) waits.push_back(t);
    }
    return waits;
}

// Waits with wild tiles: every candidate, as an ordinary tile, that the wild tiles then complete.
void waitsWithWilds(const HandShape& shape, const MjTiles& candidates, MjTiles& out) {
    std::array<PartNeed, HandShape::kParts> needs;
    for (int p = 0; p < HandShape::kParts; ++p) needs[p] = shape.partNeed(p);
    int g = shape.wilds();
    for (int c : candidates) {
        int idx = HandShape::indexOf(c);
        if (idx < 0) continue;   // not a tile: never a wait
        HandShape with = shape;
        with.add(idx, 1);
        int part = HandShape::partOf(idx);
        auto changed = needs;
        changed[part] = with.partNeed(part);
        int need = HandShape::handNeed(changed);
        if (need <= g && (g - need) % 3 == 0) merge(out, c);
    }
}

// Thirteen orphans: with the new tile, every tile held is an orphan, none three times and at
// most one twice; wild tiles stand in for the orphans still missing (and the pair).
void orphanWaits(const HandShape& shape, MjTiles& out) {
    std::array<bool, HandShape::kKinds> orphan{};
    for (int k : kOrphans) orphan[HandShape::indexOf(k)] = true;
    for (int i = 0; i < HandShape::kKinds; ++i)
        if (!orphan[i] && shape.count(i) > 0) return;
    for (int t : kOrphans) {
        int missing = 0, pairs = 0;
        bool ok = true;
        for (int k : kOrphans) {
            int c = shape.count(HandShape::indexOf(k)) + (k == t ? 1 : 0);
            if (c == 0) ++missing;
            if (c == 2) ++pairs;
            if (c > 2) ok = false;
        }
        if (ok && pairs <= 1 && shape.wilds() == missing + 1 - pairs) merge(out, t);
    }
}

std::optional<HandShape> shapeOf(const MahjongUtils& mj, const MjTiles& hand, const MjTiles& ghostKinds,
                                 bool isKind) {
    MjTiles kinds;
    kinds.reserve(hand.size());
    for (int v : hand) {
        if (!isKind && v < 0) return std::nullopt;
        kinds.push_back(isKind ? v : mj.changeTileNum(v));
    }
    // Four tiles carry each kind; a fifth is no hand.
    return HandShape::fromKinds(kinds, ghostKinds, 4);
}

std::optional<HandShape> shapeOfGroups(std::initializer_list<const MjTiles*> groups, int maxCount) {
    MjTiles all;
    for (const MjTiles* g : groups) all.insert(all.end(), g->begin(), g->end());
    return HandShape::fromKinds(all, {}, maxCount);
}

}  // namespace

namespace mjsearch {

// The search on a hand already in counts, shared by getTingCards and getBetTingTiles.
MjTiles tingOfShape(const HandShape& shape, int handSize, bool sevenPairs, bool orphans,
                    const MjTiles& cardStore) {
    MjTiles result;
    int g = shape.wilds();
    if (sevenPairs && handSize == 13) {
        MjTiles unpaired;
        for (int i = 0; i < HandShape::kKinds; ++i)
            if (shape.count(i) % 2) unpaired.push_back(HandShape::kindAt(i));
        int u = static_cast<int>(unpaired.size());
        if (u < g) {
            for (int k : cardStore) merge(result, k);
            if (result.size() == cardStore.size()) return result;
        } else if (u == g + 1) {
            for (int k : unpaired) merge(result, k);
            if (result.size() == cardStore.size()) return result;
        }
    }
    if (orphans && handSize == 13) orphanWaits(shape, result);
    if (g == 0) {
        for (int k : waitsWithoutWilds(shape)) merge(result, k);
    } else {
        waitsWithWilds(shape, cardStore, result);
    }
    return result;
}

}  // namespace mjsearch

MjTiles MahjongUtils::getTingCards(const MjTiles& hand, const MjTiles& ghostKinds, const MjTiles& rules,
                                   bool isKind) const {
    if (hand.size() % 3 != 1 || hand.size() > 13) return {};
    auto shape = shapeOf(*this, hand, ghostKinds, isKind);
    if (!shape) return {};
    return mjsearch::tingOfShape(*shape, static_cast<int>(hand.size()), hasRule(rules, 2), hasRule(rules, 3),
                                 _cardStore);
}

std::vector<BetCanTing> MahjongUtils::getBetTingTiles(const MjTiles& hand, const MjTiles& ghostKinds,
                                                      const MjTiles& rules, bool isKind) const {
    if (hand.size() % 3 != 2 || hand.size() > 14) return {};
    auto shape = shapeOf(*this, hand, ghostKinds, isKind);
    if (!shape) return {};
    bool seven = hasRule(rules, 2), orphans = hasRule(rules, 3);
    int size = static_cast<int>(hand.size()) - 1;
    std::vector<BetCanTing> records;
    std::array<bool, HandShape::kKinds> tried{};
    for (int v : hand) {
        int kind = isKind ? v : changeTileNum(v);
        int idx = HandShape::indexOf(kind);
        if (tried[idx]) continue;
        tried[idx] = true;
        HandShape rest = *shape;
        if (std::find(ghostKinds.begin(), ghostKinds.end(), kind) != ghostKinds.end())
            rest.setWilds(rest.wilds() - 1);
        else
            rest.add(idx, -1);
        MjTiles ting = mjsearch::tingOfShape(rest, size, seven, orphans, _cardStore);
        if (!ting.empty()) records.push_back({kind, std::move(ting)});
    }
    return records;
}

bool MahjongUtils::whileSelect(MjTiles& kinds) const {
    auto shape = HandShape::fromKinds(kinds, {}, 7);
    if (!shape || !shape->partsComplete(0xf)) return false;
    kinds.clear();
    return true;
}

bool MahjongUtils::whileLaiSelect(const MjTiles& kinds, int wilds) const {
    if (wilds < 0) return false;
    auto shape = HandShape::fromKinds(kinds, {}, 7);
    return shape && shape->completeWith(wilds);
}

namespace {
// Near pairs counted greedily from the left over the first n elements; the rest are singles.
std::pair<int, int> nearPairs(const MjTiles& list, int n) {
    std::vector<bool> present(list.size(), true);
    int pairs = 0;
    int limit = std::min<int>(n, static_cast<int>(list.size()));
    for (int i = 0; i < limit; ++i) {
        if (!present[i] || i + 1 >= static_cast<int>(list.size()) || !present[i + 1]) continue;
        int a = list[i], b = list[i + 1];
        bool near = a > 40 ? b == a : (b - a < 3 && a / 10 == b / 10);
        if (near) {
            ++pairs;
            present[i] = present[i + 1] = false;
        }
    }
    int singles = static_cast<int>(std::count(present.begin(), present.end(), true));
    return {pairs, singles};
}
}  // namespace

bool MahjongUtils::checkLaiHu(const MjTiles& kinds, int wilds) const {
    int n = static_cast<int>(kinds.size());
    if (n > 2 * wilds + 2) return false;
    return n % 2 == 0 ? checkDouble(n, wilds, kinds) : checkHZSingle(n, wilds, kinds);
}

bool MahjongUtils::checkDouble(int size, int wilds, const MjTiles& kinds) const {
    bool anyPair = false;
    for (std::size_t i = 0; i + 1 < kinds.size(); ++i) {
        if (kinds[i] != kinds[i + 1]) continue;
        anyPair = true;
        MjTiles rest = kinds;
        rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i), rest.begin() + static_cast<std::ptrdiff_t>(i) + 2);
        auto [p, s] = nearPairs(rest, size - 2);
        if (p + 2 * s <= wilds) return true;
    }
    if (anyPair) return false;
    auto [p, s] = nearPairs(kinds, size);
    int need = s == 0 ? p + 2 : p + 2 * s - 1;
    return need <= wilds;
}

bool MahjongUtils::checkHZSingle(int size, int wilds, const MjTiles& kinds) const {
    auto [p, s] = nearPairs(kinds, size);
    return p + 2 * (s - 1) + 1 <= wilds;
}

MjTiles MahjongUtils::checkAddCanHu(const MjTiles& group) const {
    auto shape = HandShape::fromKinds(group, {}, 6);
    if (!shape) return {};
    MjTiles waits;
    for (int t : addCandidates(group)) {
        int idx = HandShape::indexOf(t);
        if (idx < 0) continue;
        HandShape with = *shape;
        with.add(idx, 1);
        if (with.partsComplete(0xf)) waits.push_back(t);
    }
    return waits;
}

void MahjongUtils::contactTingTiles(const MjTiles& group, MjTiles& out) const {
    if (group.size() % 3 == 2) out.insert(out.end(), group.begin(), group.end());
}

MjTiles MahjongUtils::checkTingNotGhost(const MjTiles& suit1, const MjTiles& suit2, const MjTiles& suit3,
                                        const MjTiles& other, const MjTiles&) const {
    auto shape = shapeOfGroups({&suit1, &suit2, &suit3, &other}, 6);
    if (!shape) return {};
    return waitsWithoutWilds(*shape);
}

MjTiles MahjongUtils::checkTingHasGhost(const MjTiles& suit1, const MjTiles& suit2, const MjTiles& suit3,
                                        const MjTiles& other, const MjTiles& wild, const MjTiles&) const {
    auto shape = shapeOfGroups({&suit1, &suit2, &suit3, &other}, 6);
    if (!shape) return {};
    shape->setWilds(static_cast<int>(wild.size()));
    MjTiles waits;
    waitsWithWilds(*shape, _cardStore, waits);
    return waits;
}

MjTiles MahjongUtils::ting7Dui(const MjTiles& suit1, const MjTiles& suit2, const MjTiles& suit3,
                              const MjTiles& other, const MjTiles& wild) const {
    MjTiles joined;
    contactCard(joined, suit1, suit2, suit3, other);
    whileDui(joined);
    int u = static_cast<int>(joined.size()), g = static_cast<int>(wild.size());
    if (u < g) return _cardStore;
    if (u == g + 1) return joined;
    return {};
}

MjTiles MahjongUtils::check13Yao(MjTiles& kinds) const {
    MjTiles missing;
    for (int o : kOrphans) {
        auto it = std::find(kinds.begin(), kinds.end(), o);
        if (it == kinds.end())
            missing.push_back(o);
        else
            kinds.erase(it);
    }
    if (missing.empty()) return MjTiles(kOrphans.begin(), kOrphans.end());
    if (missing.size() == 1 && kinds.size() == 1 &&
        std::find(kOrphans.begin(), kOrphans.end(), kinds.front()) != kOrphans.end())
        return missing;
    return {};
}
