// Reading and comparing a 20,000-entry manifest (the size of a full package with its packs),
// and reading one of 100,000 entries (7 MB), which must stay well under half a second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "client/common/update/DownloadQueue.h"
#include "client/common/update/UpdateFiles.h"

namespace {

constexpr int kEntries = 20000;
const std::vector<std::string> kPacks = {"hall", "common", "platfrom", "cardgame", "mjgame", "yymj", "pdk", "club"};

// version `v` changes the MD5 of every tenth file.
std::string manifestText(int v, int entries = kEntries) {
    std::string out = "return {\n";
    for (const char* kind : {"res", "src"}) {
        out += std::string("    ") + kind + " = {\n";
        // The entries are split evenly between the two sections: 20,000 gives 10,000 under res and
        // 10,000 under src.
        for (int i = 0; i < entries / 2; ++i) {
            char md5[33];
            // Four groups of eight hex digits fill 32 characters, and the 33rd byte is the
            // terminator. The section's first letter keeps res and src apart for the same i, and
            // only the third group depends on v, so two versions differ just where i is a multiple
            // of 10.
            std::snprintf(md5, sizeof md5, "%08x%08x%08x%08x", i, kind[0], (i % 10 == 0) ? v : 0, 0x5eed);
            // For i = 20 the pack is kPacks[4], "mjgame", the folder is folder20 and the size is
            // 1020.
            out += std::string("        [\"") + kind + "/" + kPacks[i % kPacks.size()] + "/folder" +
                   std::to_string(i % 37) + "/file_" + std::to_string(i) + ".png\"] = {\"" + md5 + "\", " +
                   std::to_string(1000 + i) + "},\n";
        }
        out += "    },\n";
    }
    return out + "}\n";
}

void BM_ReadManifest(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    // The text is built before the loop, so only the reading is timed.
    const std::string text = manifestText(1, entries);
    for (auto _ : state) {
        auto m = UpdateFiles::readManifest(text);
        if (!m) state.SkipWithError(m.error.c_str());
        benchmark::DoNotOptimize(m);
    }
    state.SetItemsProcessed(state.iterations() * entries);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReadManifest)->Arg(kEntries)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_CompareManifests(benchmark::State& state) {
    // Versions 1 and 2 list the same paths and sizes, but the MD5 differs for 1,000 files in each
    // section, 2,000 in all.
    const auto local = *UpdateFiles::readManifest(manifestText(1)).value;
    const auto server = *UpdateFiles::readManifest(manifestText(2)).value;
    // Only the first five packs count as installed. Of every four changed indices, such as 0, 10,
    // 20 and 30, three fall into these packs (remainders 0, 2 and 4 by 8, but not 6), which makes
    // 1,500 of the 2,000 changed files.
    const std::vector<std::string> installed(kPacks.begin(), kPacks.begin() + 5);
    const DownloadPlace place{"http://127.0.0.1/qorlv/v2/ios/", "/tmp/bench-writable/", ""};
    std::size_t queued = 0;
    for (auto _ : state) {
        auto q = DownloadQueueBuilder::compareManifests(local, server, installed, place);
        queued = q.size();
        benchmark::DoNotOptimize(q);
    }
    state.counters["queued"] = static_cast<double>(queued);
    // The rate counts manifest entries compared, not files queued.
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_CompareManifests)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
