// Waiting-tile search. Hands are read into tile counts (HandShape) and every candidate is
// judged from per-suit results, never by a backtracking search over the list.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "client/mjgame/HandShape.h"
#include "client/mjgame/MahjongUtils.h"
#include "client/mjgame/TileKind.h"

namespace {

// The terminals of the three suits, then the honours.
constexpr std::array<int, 13> kOrphans = [] {
    std::array<int, 13> o{};
    std::size_t at = 0;
    for (int suit = 1; suit <= 3; ++suit) {
        o[at++] = TileKind::of(suit, 1);
        o[at++] = TileKind::of(suit, 9);
    }
    for (int k = TileKind::kFirstHonour; k <= TileKind::kLastHonour; ++k) o[at++] = k;
    return o;
}();

// A plain loop: rule lists hold one or two values, too few for std::find's unrolling to pay.
bool hasRule(const MjTiles& rules, int rule) {
    for (int r : rules)
        if (r == rule) return true;
    return false;
}

// Kinds worth trying on a group: each kind with its neighbours, in the order of a list that
// receives each new candidate at its front.
MjTiles addCandidates(const MjTiles& group) {
    MjTiles order;
    std::array<bool, TileKind::kBound> seen{};
    auto put = [&](int k) {
        const bool tracked = k >= 0 && k < TileKind::kBound;
        if (tracked ? !seen[k] : std::find(order.begin(), order.end(), k) == order.end()) {
            if (tracked) seen[k] = true;
            order.push_back(k);
        }
    };
    for (int t : group) {
        put(t);
        if (t < TileKind::kFirstHonour) {
            int rank = TileKind::rank(t);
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

constexpr std::uint64_t kAllKinds = (std::uint64_t{1} << HandShape::kKinds) - 1;

// Waits in the order found, each once. Room is made on the first wait, so that a hand that
// waits on nothing allocates nothing.
class WaitList {
public:
    explicit WaitList(std::size_t expected) : _expected(expected) {}
    void add(int kind) { add(kind, HandShape::indexOf(kind)); }
    void add(int kind, int idx) {
        if (idx >= 0) {
            if ((_seen >> idx) & 1) return;
            _seen |= std::uint64_t{1} << idx;
        } else if (std::find(out.begin(), out.end(), kind) != out.end()) {
            return;
        }
        if (out.capacity() == 0) out.reserve(_expected);
        out.push_back(kind);
    }
    // Adds the kinds whose index is set, in ascending order.
    void addKinds(std::uint64_t indexes) {
        indexes &= ~_seen;
        if (!indexes) return;
        _seen |= indexes;
        // Written to a local first: stores through the vector's own pointers would have to be
        // reloaded after every element.
        std::array<int, HandShape::kKinds> kinds;
        int* w = kinds.data();
        for (; indexes; indexes &= indexes - 1) *w++ = HandShape::kindAt(std::countr_zero(indexes));
        if (out.capacity() == 0) out.reserve(std::max<std::size_t>(_expected, HandShape::kKinds));
        out.insert(out.end(), kinds.data(), w);
    }
    // Adds the candidates whose index is set in passing, in list order; values that are not
    // tiles never pass.
    void addPassing(const MjTiles& candidates, bool allKinds, std::uint64_t passing) {
        const std::size_t start = out.size();
        if (allKinds) {
            // The 34 kinds in ascending order are the indexes in order, so the bits give the
            // waits at once; a hand waiting on every kind takes the list as it is.
            if (start == 0 && passing == kAllKinds) {
                _seen = kAllKinds;
                out.assign(candidates.begin(), candidates.end());
                return;
            }
            addKinds(passing);
            return;
        }
        if (!passing) return;
        if (out.capacity() == 0) out.reserve(_expected);
        out.resize(start + candidates.size());
        int* w = out.data() + start;
        for (int c : candidates) {
            const int idx = HandShape::indexOf(c);
            if (idx < 0) continue;
            const std::uint64_t bit = std::uint64_t{1} << idx;
            if ((passing & bit) && !(_seen & bit)) {
                _seen |= bit;
                *w++ = c;
            }
        }
        out.resize(static_cast<std::size_t>(w - out.data()));
    }

    MjTiles out;

private:
    std::size_t _expected;
    std::uint64_t _seen = 0;
};

using PartInfos = std::array<PartInfo, HandShape::kParts>;

// Waits without wild tiles: the one group that is not complete, or else the groups holding a
// pair, take the new tile; candidates are tried in the order of a list that receives each
// kind of those groups and its neighbours at its front.
void waitsWithoutWilds(const HandShape& shape, const PartInfos& info, WaitList& out) {
    int pairGroups = 0, failures = 0, failed = -1;
    for (int p = 0; p < HandShape::kParts; ++p) {
        int res = shape.partSize(p) % 3;
        if (res == 2) ++pairGroups;
        bool complete = res == 0 ? info[p].melds == 0 : res == 2 && info[p].pair == 0;
        if (!complete) {
            ++failures;
            failed = p;
        }
    }
    if (pairGroups > 2 || failures > 1) return;
    unsigned mask = 0;
    if (failures == 1) {
        mask = 1u << failed;
    } else {
        for (int p = 0; p < HandShape::kParts; ++p)
            if (shape.partSize(p) % 3 == 2) mask |= 1u << p;
    }
    std::array<int, HandShape::kKinds> order;
    int n = 0;
    std::uint64_t seen = 0;
    auto put = [&](int idx) {
        if (!((seen >> idx) & 1)) {
            seen |= std::uint64_t{1} << idx;
            order[n++] = idx;
        }
    };
    for (int i = 0; i < HandShape::kKinds; ++i) {
        if (!shape.count(i) || !(mask & (1u << HandShape::partOf(i)))) continue;
        put(i);
        if (i >= 27) continue;
        int rank = i % 9;
        if (rank == 0) {
            put(i + 1);
        } else if (rank == 8) {
            put(i - 1);
        } else {
            put(i - 1);
            put(i + 1);
        }
    }
    int total = 0;
    for (int p = 0; p < HandShape::kParts; ++p)
        if (mask & (1u << p)) total += shape.partSize(p);
    ++total;
    if (total % 3 == 1) return;
    const int pairsWanted = total % 3 == 2 ? 1 : 0;
    for (int k = n - 1; k >= 0; --k) {
        int idx = order[k];
        int q = HandShape::partOf(idx), rank = HandShape::rankOf(idx);
        int pairs = 0;
        bool ok = true;
        for (int p = 0; ok && p < HandShape::kParts; ++p) {
            if (!(mask & (1u << p))) continue;
            int size = shape.partSize(p) + (p == q ? 1 : 0);
            int res = size % 3;
            int melds = p == q ? info[p].meldsWith(rank) : info[p].melds;
            int pair = p == q ? info[p].pairWith(rank) : info[p].pair;
            if (res == 1) ok = false;
            else if (res == 2) ok = ++pairs <= pairsWanted && pair == 0;
            else ok = melds == 0;
        }
        if (ok && pairs == pairsWanted) out.add(HandShape::kindAt(idx), idx);
    }
}

// Waits with wild tiles: every candidate, as an ordinary tile, that the wild tiles then
// complete, in candidate-list order. Per part, the ranks that pass are found at once from
// the part's needs and how one more tile moves them.
void waitsWithWilds(const HandShape& shape, const PartInfos& info, const MjTiles& candidates, bool allKinds,
                    WaitList& out) {
    const int g = shape.wilds();
    int melds = 0;
    // The two lowest pair-over-melds costs, so that the best pair outside each part is at hand.
    int low1 = 64, low2 = 64, lowAt = -1;
    for (int p = 0; p < HandShape::kParts; ++p) {
        melds += info[p].melds;
        const int d = info[p].pair - info[p].melds;
        if (d < low1) {
            low2 = low1;
            low1 = d;
            lowAt = p;
        } else if (d < low2) {
            low2 = d;
        }
    }
    // One more tile lowers one part's needs by one at most: nothing can pass.
    if (melds + low1 - 1 > g) return;
    // Exact needs fill a part up to whole melds (3n tiles) or melds and the pair (3n + 2), so
    // every way to complete the hand with the new tile takes the same number of wild tiles
    // modulo 3. When that is not g's, nothing completes; when it is, any way within g leaves
    // whole melds of spare wild tiles, and a rank passes when its part can be made within
    // what the other parts leave. (Needs are capped at 15, beyond any real hand's wild tiles.)
    if ((shape.size() + 1 + g) % 3 != 2) return;
    std::uint64_t passing = 0;
    for (int q = 0; q < HandShape::kParts; ++q) {
        const PartInfo& in = info[q];
        const int budget = g - (melds - in.melds);
        const int pairElsewhere = std::min(15, q == lowAt ? low2 : low1);
        // The pair here (one more tile lowers the pair need, or raises it by two), or the pair
        // in another part and this part melds only.
        const unsigned ranks = q < 3 ? 0x1ffu : 0x7fu;
        const unsigned pairHere = std::min(in.pair + 2, 15) <= budget ? ranks
                                  : in.pair - 1 <= budget             ? in.pairDown
                                                                      : 0u;
        const unsigned meldsHere = std::min(in.melds + 2, 15) + pairElsewhere <= budget ? ranks
                                   : in.melds - 1 + pairElsewhere <= budget             ? in.meldDown
                                                                                        : 0u;
        passing |= std::uint64_t{pairHere | meldsHere} << (9 * q);
    }
    out.addPassing(candidates, allKinds, passing);
}

// Thirteen orphans: with the new tile, every tile held is an orphan, none three times and at
// most one twice; wild tiles stand in for the orphans still missing (and the pair).
void orphanWaits(const HandShape& shape, WaitList& out) {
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
        if (ok && pairs <= 1 && shape.wilds() == missing + 1 - pairs) out.add(t);
    }
}

// The hand in counts; empty for a value that is not a tile or a fifth tile of a kind.
// Callers have checked that the hand holds at most 14 values.
std::optional<HandShape> shapeOf(const MahjongUtils& mj, const MjTiles& hand, const MjTiles& ghostKinds, bool isKind) {
    const int* first = hand.data();
    std::array<int, 14> kinds;
    if (!isKind) {
        for (std::size_t i = 0; i < hand.size(); ++i) kinds[i] = hand[i] < 0 ? -1 : mj.changeTileNum(hand[i]);
        first = kinds.data();
    }
    // Four tiles carry each kind; a fifth is no hand.
    auto shape = HandShape::countKinds(first, first + hand.size(), 4);
    if (!shape) return shape;
    std::uint64_t done = 0;
    int wilds = 0;
    for (int k : ghostKinds) {
        int idx = HandShape::indexOf(k);
        if (idx < 0 || ((done >> idx) & 1)) continue;
        done |= std::uint64_t{1} << idx;
        int c = shape->count(idx);
        if (!c) continue;
        wilds += c;
        shape->add(idx, -c);
    }
    shape->setWilds(wilds);
    return shape;
}

PartInfos infosOf(const HandShape& shape) { return shape.partInfos(); }

std::optional<HandShape> shapeOfGroups(std::initializer_list<const MjTiles*> groups, int maxCount) {
    MjTiles all;
    for (const MjTiles* g : groups) all.insert(all.end(), g->begin(), g->end());
    return HandShape::fromKinds(all, {}, maxCount);
}

// The search on a hand already in counts, shared by getTingCards and getBetTingTiles.
// infos() gives the per-part results; it is not called when seven pairs already wait on
// every kind, the common case with many wild tiles.
template <class Infos>
MjTiles tingOfShape(const HandShape& shape, Infos&& infos, int handSize, bool sevenPairs, bool orphans,
                    const MjTiles& cardStore, bool allKinds) {
    const int g = shape.wilds();
    int u = -1;
    if (sevenPairs && handSize == 13) {
        u = shape.oddCount();
        // Every kind, in list order: nothing further can be added.
        if (u < g && allKinds) return cardStore;
    }
    WaitList result(cardStore.size());
    if (u >= 0) {
        if (u < g) {
            for (int k : cardStore) result.add(k);
            if (result.out.size() == cardStore.size()) return std::move(result.out);
        } else if (u == g + 1) {
            result.addKinds(shape.oddKinds());
            if (result.out.size() == cardStore.size()) return std::move(result.out);
        }
    }
    if (orphans && handSize == 13) orphanWaits(shape, result);
    const PartInfos info = infos();
    if (g == 0) waitsWithoutWilds(shape, info, result);
    else waitsWithWilds(shape, info, cardStore, allKinds, result);
    return std::move(result.out);
}

}  // namespace

MjTiles MahjongUtils::getTingCards(const MjTiles& hand, const MjTiles& ghostKinds, const MjTiles& rules,
                                   bool isKind) const {
    if (hand.size() % 3 != 1 || hand.size() > 13) return {};
    const auto shape = shapeOf(*this, hand, ghostKinds, isKind);
    if (!shape) return {};
    return tingOfShape(
        *shape, [&shape] { return infosOf(*shape); }, static_cast<int>(hand.size()),
        hasRule(rules, TingRule::SevenPairs), hasRule(rules, TingRule::ThirteenOrphans), _cardStore,
        _cardStoreIsAllKinds);
}

std::vector<BetCanTing> MahjongUtils::getBetTingTiles(const MjTiles& hand, const MjTiles& ghostKinds,
                                                      const MjTiles& rules, bool isKind) const {
    if (hand.size() % 3 != 2 || hand.size() > 14) return {};
    const auto found = shapeOf(*this, hand, ghostKinds, isKind);
    if (!found) return {};
    const HandShape& shape = *found;
    const bool seven = hasRule(rules, TingRule::SevenPairs), orphans = hasRule(rules, TingRule::ThirteenOrphans);
    const int size = static_cast<int>(hand.size()) - 1;
    const PartInfos info = infosOf(shape);
    std::uint64_t ghosts = 0;
    for (int k : ghostKinds) {
        int idx = HandShape::indexOf(k);
        if (idx >= 0) ghosts |= std::uint64_t{1} << idx;
    }
    std::vector<BetCanTing> records;
    records.reserve(hand.size());
    std::uint64_t tried = 0;
    for (int v : hand) {
        int kind = isKind ? v : changeTileNum(v);
        int idx = HandShape::indexOf(kind);
        if ((tried >> idx) & 1) continue;
        tried |= std::uint64_t{1} << idx;
        HandShape rest = shape;
        const bool wild = (ghosts >> idx) & 1;
        if (wild) rest.setWilds(rest.wilds() - 1);
        else rest.add(idx, -1);
        auto restInfo = [&] {
            PartInfos i = info;
            if (!wild) i[HandShape::partOf(idx)] = rest.partInfo(HandShape::partOf(idx));
            return i;
        };
        MjTiles ting = tingOfShape(rest, restInfo, size, seven, orphans, _cardStore, _cardStoreIsAllKinds);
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
        bool near = a >= TileKind::kFirstHonour ? b == a : (b - a < 3 && TileKind::suit(a) == TileKind::suit(b));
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
    auto shape = HandShape::fromKinds(group, {}, 5);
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
    auto shape = shapeOfGroups({&suit1, &suit2, &suit3, &other}, 5);
    if (!shape) return {};
    WaitList waits(HandShape::kKinds);
    waitsWithoutWilds(*shape, infosOf(*shape), waits);
    return std::move(waits.out);
}

MjTiles MahjongUtils::checkTingHasGhost(const MjTiles& suit1, const MjTiles& suit2, const MjTiles& suit3,
                                        const MjTiles& other, const MjTiles& wild, const MjTiles&) const {
    auto shape = shapeOfGroups({&suit1, &suit2, &suit3, &other}, 5);
    if (!shape) return {};
    shape->setWilds(static_cast<int>(wild.size()));
    WaitList waits(_cardStore.size());
    waitsWithWilds(*shape, infosOf(*shape), _cardStore, _cardStoreIsAllKinds, waits);
    return std::move(waits.out);
}

MjTiles MahjongUtils::ting7Dui(const MjTiles& suit1, const MjTiles& suit2, const MjTiles& suit3, const MjTiles& other,
                               const MjTiles& wild) const {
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
        if (it == kinds.end()) missing.push_back(o);
        else kinds.erase(it);
    }
    if (missing.empty()) return MjTiles(kOrphans.begin(), kOrphans.end());
    if (missing.size() == 1 && kinds.size() == 1 &&
        std::find(kOrphans.begin(), kOrphans.end(), kinds.front()) != kOrphans.end())
        return missing;
    return {};
}
