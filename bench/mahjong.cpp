// Calls per second of the waiting-tile search and the rule sets, the count-based search beside
// the backtracking reference on the same fixed-seed corpus, with the speed-up per row.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "tests/unit/mjgame/MahjongCorpus.h"
#include "tests/unit/mjgame/MahjongReference.h"

namespace {

constexpr std::uint64_t kSeed = 2024;
constexpr int kPerKind = 30;

const MahjongUtils& fastImpl() {
    static MahjongUtils m;
    return m;
}
const MahjongUtils& referenceImpl() {
    static ReferenceMahjong r;
    return r;
}
const MahjongUtils& impl(int which) { return which == 0 ? fastImpl() : referenceImpl(); }

const std::vector<mjcorpus::Hand>& hands(int size, int wilds) {
    static std::map<std::pair<int, int>, std::vector<mjcorpus::Hand>> cache;
    auto& v = cache[{size, wilds}];
    if (v.empty()) v = mjcorpus::corpus(kSeed, kPerKind, size, wilds);
    return v;
}

int codeOf(int kind) {
    if (kind > 40) return 192 + kind - 41;
    int block = kind / 10 == 3 ? 0 : kind / 10 == 1 ? 1 : 2;
    return block * 64 + kind % 10 - 1;
}

const std::vector<MjValues>& ruleHands() {
    static const std::vector<MjValues> v = [] {
        std::vector<MjValues> out;
        for (const auto& h : hands(14, 0)) {
            MjValues codes;
            std::array<int, 48> seen{};
            for (int k : h.kinds) codes.emplace_back(codeOf(k) + 16 * (seen[k]++ % 4));
            out.push_back(std::move(codes));
        }
        return out;
    }();
    return v;
}

void tingCards(benchmark::State& state, int which, int wilds) {
    const auto& mj = impl(which);
    const auto& hs = hands(13, wilds);
    const MjTiles rules{2};
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& h = hs[i++ % hs.size()];
        benchmark::DoNotOptimize(mj.getTingCards(h.kinds, h.ghosts, rules, true));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void betTingTiles(benchmark::State& state, int which, int wilds) {
    const auto& mj = impl(which);
    const auto& hs = hands(14, wilds);
    const MjTiles rules{2};
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& h = hs[i++ % hs.size()];
        benchmark::DoNotOptimize(mj.getBetTingTiles(h.kinds, h.ghosts, rules, true));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

template <typename Call>
void ruleSet(benchmark::State& state, int which, Call call) {
    const auto& mj = impl(which);
    const auto& hs = ruleHands();
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(call(mj, hs[i++ % hs.size()]));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void registerAll() {
    const char* names[] = {"fast", "reference"};
    for (int w = 0; w <= 4; ++w)
        for (int which = 0; which < 2; ++which)
            benchmark::RegisterBenchmark(("getTingCards13/wilds:" + std::to_string(w) + "/" + names[which]).c_str(),
                                         [=](benchmark::State& s) { tingCards(s, which, w); });
    for (int w = 0; w <= 4; ++w)
        for (int which = 0; which < 2; ++which)
            benchmark::RegisterBenchmark(("getBetTingTiles14/wilds:" + std::to_string(w) + "/" + names[which]).c_str(),
                                         [=](benchmark::State& s) { betTingTiles(s, which, w); });
    const MjMelds none;
    for (int which = 0; which < 2; ++which) {
        benchmark::RegisterBenchmark((std::string("checkYBMJIsNeedTing/") + names[which]).c_str(), [=](benchmark::State& s) {
            ruleSet(s, which, [&](const MahjongUtils& mj, const MjValues& h) { return mj.checkYBMJIsNeedTing(h, none); });
        });
    }
    for (int which = 0; which < 2; ++which) {
        benchmark::RegisterBenchmark((std::string("wk258BetTing/") + names[which]).c_str(), [=](benchmark::State& s) {
            ruleSet(s, which, [&](const MahjongUtils& mj, const MjValues& h) { return mj.wk258BetTing(h, none); });
        });
    }
    for (int which = 0; which < 2; ++which) {
        benchmark::RegisterBenchmark((std::string("czmjBetTing/") + names[which]).c_str(), [=](benchmark::State& s) {
            ruleSet(s, which, [&](const MahjongUtils& mj, const MjValues& h) { return mj.czmjBetTing(h, none); });
        });
    }
}

// Console output as usual, and the calls per second kept per row for the summary.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            auto it = run.counters.find("items_per_second");
            if (it != run.counters.end()) rates[run.benchmark_name()] = it->second.value;
        }
    }
    std::map<std::string, double> rates;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    registerAll();
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%-32s %14s %14s %9s\n", "row", "fast calls/s", "ref calls/s", "speed-up");
    bool allFast = true;
    for (const auto& [name, rate] : reporter.rates) {
        const std::string suffix = "/fast";
        if (name.size() < suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        std::string row = name.substr(0, name.size() - suffix.size());
        auto ref = reporter.rates.find(row + "/reference");
        if (ref == reporter.rates.end() || ref->second <= 0) continue;
        double ratio = rate / ref->second;
        allFast = allFast && ratio >= 50.0;
        std::printf("%-32s %14.0f %14.0f %8.1fx\n", row.c_str(), rate, ref->second, ratio);
    }
    std::printf("%s\n", allFast ? "every row at least 50x the reference" : "some rows below 50x the reference");
    benchmark::Shutdown();
    return 0;
}
