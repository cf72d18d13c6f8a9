// Calls per second of the waiting-tile search and the rule sets: the count-based search beside
// the backtracking reference on the same fixed-seed corpus. Each row times both in turn, a
// block of fast calls then one reference call, so that load on the machine weighs on both
// alike; the counters give calls per second of each and the speed-up, and a summary follows.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include "client/mjgame/TileKind.h"
#include "tests/unit/mjgame/MahjongCorpus.h"
#include "tests/unit/mjgame/MahjongReference.h"

namespace {

constexpr std::uint64_t kSeed = 2024;
constexpr int kPerKind = 30;
// The share of fast to reference calls in one timed iteration. It scales only the sample sizes,
// since the rates divide by the calls counted for each side.
constexpr int kFastPerReference = 16;

using Clock = std::chrono::steady_clock;

// Builds each corpus on first request and keeps it until the program ends. Inserting into a
// std::map leaves references to its other values valid, so the callbacks made in rows() can hold
// the returned vector while further sizes are added.
const std::vector<mjcorpus::Hand>& hands(int size, int wilds) {
    static std::map<std::pair<int, int>, std::vector<mjcorpus::Hand>> cache;
    auto& v = cache[{size, wilds}];
    if (v.empty()) v = mjcorpus::corpus(kSeed, kPerKind, size, wilds);
    return v;
}

// Blocks of 64 codes hold the 3x, 1x and 2x suits and the honours.
int codeOf(int kind, int copy) {
    // The copy must be 0 to 3, because 16 * copy plus the rank offset has to stay inside a block
    // of 64. Suit 1, rank 5, copy 2 gives 64 + 32 + 4 = 100.
    if (TileKind::isHonour(kind)) return 3 * 64 + 16 * copy + kind - TileKind::kFirstHonour;
    // Suit 3 takes block 0 while suits 1 and 2 keep their own number, so rank 1 of suit 3, copy 0,
    // is code 0.
    const int block = TileKind::suit(kind) == 3 ? 0 : TileKind::suit(kind);
    return block * 64 + 16 * copy + TileKind::rank(kind) - 1;
}

// The rule-set rows take tile codes rather than kinds, so the 14-tile hands without wilds are
// converted once here, outside any timing.
const std::vector<MjValues>& ruleHands() {
    static const std::vector<MjValues> v = [] {
        std::vector<MjValues> out;
        for (const auto& h : hands(14, 0)) {
            MjValues codes;
            std::array<int, TileKind::kBound> seen{};
            // Equal kinds in a hand get successive copy numbers and so different codes. The
            // remainder keeps the copy in 0 to 3; a fifth tile of a kind would get the first one's
            // code again.
            for (int k : h.kinds) codes.emplace_back(codeOf(k, seen[k]++ % 4));
            out.push_back(std::move(codes));
        }
        return out;
    }();
    return v;
}

// One call of the row on hand i of its corpus, with the given implementation.
using Call = std::function<void(const MahjongUtils&, std::size_t)>;

// The name is also the key in g_rates, so it must be unique. corpusSize is the divisor that wraps
// the hand index in compare(), so it must not be zero.
struct Row {
    std::string name;
    std::size_t corpusSize;
    Call call;
};

std::map<std::string, std::pair<double, double>> g_rates;  // row -> fast, reference calls/s

// The time the library prints for an iteration covers the 16 fast calls and the reference call
// together; only the counters set here tell the two apart.
void compare(benchmark::State& state, const Row& row) {
    static const MahjongUtils fast;
    static const ReferenceMahjong reference;
    double fastSeconds = 0, refSeconds = 0;
    std::int64_t fastCalls = 0, refCalls = 0;
    // Each side walks the corpus with its own cursor. With 30 hands, the second iteration runs
    // fast calls on hands 16 to 29, then 0 and 1, while the reference takes hand 1.
    std::size_t next = 0, refNext = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int k = 0; k < kFastPerReference; ++k) row.call(fast, next++ % row.corpusSize);
        auto t1 = Clock::now();
        row.call(reference, refNext++ % row.corpusSize);
        auto t2 = Clock::now();
        fastSeconds += std::chrono::duration<double>(t1 - t0).count();
        refSeconds += std::chrono::duration<double>(t2 - t1).count();
        fastCalls += kFastPerReference;
        ++refCalls;
    }
    double fastRate = fastSeconds > 0 ? fastCalls / fastSeconds : 0;
    double refRate = refSeconds > 0 ? refCalls / refSeconds : 0;
    state.counters["fast_calls/s"] = fastRate;
    state.counters["ref_calls/s"] = refRate;
    state.counters["speedup"] = refRate > 0 ? fastRate / refRate : 0;
    // The library may run a benchmark several times while it settles the iteration count; each run
    // overwrites the entry, so the summary shows the last one.
    g_rates[row.name] = {fastRate, refRate};
}

std::vector<Row> rows() {
    std::vector<Row> r;
    const MjTiles sevenPairs{2};
    // One row for each number of wilds, from none to four, because each has its own corpus and its
    // own speed-up.
    for (int w = 0; w <= 4; ++w) {
        const auto& hs = hands(13, w);
        // The callback outlives this function. It may refer to hs, which lives in the static cache
        // of hands(), but it must copy the local sevenPairs.
        r.push_back({"getTingCards13/wilds:" + std::to_string(w), hs.size(),
                     [&hs, sevenPairs](const MahjongUtils& mj, std::size_t i) {
                         benchmark::DoNotOptimize(mj.getTingCards(hs[i].kinds, hs[i].ghosts, sevenPairs, true));
                     }});
    }
    for (int w = 0; w <= 4; ++w) {
        const auto& hs = hands(14, w);
        r.push_back({"getBetTingTiles14/wilds:" + std::to_string(w), hs.size(),
                     [&hs, sevenPairs](const MahjongUtils& mj, std::size_t i) {
                         benchmark::DoNotOptimize(mj.getBetTingTiles(hs[i].kinds, hs[i].ghosts, sevenPairs, true));
                     }});
    }
    const auto& rh = ruleHands();
    // Static because the callbacks below name it without capturing it and run after this function
    // has returned.
    static const MjMelds none;
    r.push_back({"checkYBMJIsNeedTing", rh.size(), [&rh](const MahjongUtils& mj, std::size_t i) {
                     benchmark::DoNotOptimize(mj.checkYBMJIsNeedTing(rh[i], none));
                 }});
    r.push_back({"wk258BetTing", rh.size(), [&rh](const MahjongUtils& mj, std::size_t i) {
                     benchmark::DoNotOptimize(mj.wk258BetTing(rh[i], none));
                 }});
    r.push_back({"czmjBetTing", rh.size(), [&rh](const MahjongUtils& mj, std::size_t i) {
                     benchmark::DoNotOptimize(mj.czmjBetTing(rh[i], none));
                 }});
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // The registered lambdas keep references to these rows, so the vector must not change or go
    // away before the benchmarks have run.
    static const std::vector<Row> all = rows();
    for (const Row& row : all)
        benchmark::RegisterBenchmark(row.name.c_str(), [&row](benchmark::State& s) { compare(s, row); });
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\n%-28s %14s %14s %9s\n", "row", "fast calls/s", "ref calls/s", "speed-up");
    bool allFast = true;
    for (const Row& row : all) {
        auto it = g_rates.find(row.name);
        // A row left out by a command-line filter has no entry, so it is neither printed nor
        // judged.
        if (it == g_rates.end() || it->second.second <= 0) continue;
        double ratio = it->second.first / it->second.second;
        // The test uses the unrounded ratio: 49.96 prints as 50.0x and still counts as below the
        // goal.
        allFast = allFast && ratio >= 50.0;
        std::printf("%-28s %14.0f %14.0f %8.1fx\n", row.name.c_str(), it->second.first, it->second.second, ratio);
    }
    std::printf("%s\n", allFast ? "every row at least 50x the reference" : "some rows below 50x the reference");
    benchmark::Shutdown();
    return 0;
}
