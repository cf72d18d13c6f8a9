#include "client/common/update/DownloadQueue.h"

#include <gtest/gtest.h>

#include <set>

namespace {

ManifestEntry md5(char c, std::int64_t size = 1) { return {std::string(32, c), size}; }

const DownloadPlace kPlace{"http://h/qorlv/v2/ios/", "/w/", ""};

std::vector<std::string> paths(const DownloadQueue& q) {
    std::vector<std::string> out;
    for (const auto& e : q) out.push_back(e.path);
    return out;
}

TEST(DownloadQueue, ComparisonQueuesChangedAndNewFilesOfInstalledPacksOnly) {
    Manifest local, server;
    local.src = {{"src/hall/same.dat", md5('a')}, {"src/hall/changed.dat", md5('a')}};
    server.src = {
        {"src/hall/same.dat", md5('a')},     {"src/hall/changed.dat", md5('b', 7)},
        {"src/hall/new.dat", md5('c')},       // absent locally (the disk is not looked at)
        {"src/main.dat", md5('d')},           // straight under src/: no pack
        {"src/yymj/game.dat", md5('e')},      // pack not installed
        {"src/common/hall/x.dat", md5('f')},  // "hall" deeper in the path: not the hall pack
        {"src/x/src/hall/a.dat", md5('g')},   // holds "src/hall/", yet lies in the pack "x"
    };
    server.res = {{"res/hall/a.png", md5('1')}, {"res/common/b.png", md5('2')}};
    const std::vector<std::string> installed = {"hall", "common"};

    auto q = DownloadQueueBuilder::compareManifests(local, server, installed, kPlace);
    ASSERT_EQ(q.size(), 5u);
    // Every res file comes before every src file.
    for (std::size_t i = 0; i < 2; ++i) EXPECT_TRUE(q[i].path.starts_with("res/")) << q[i].path;
    for (std::size_t i = 2; i < 5; ++i) EXPECT_TRUE(q[i].path.starts_with("src/")) << q[i].path;
    auto p = paths(q);
    EXPECT_EQ(std::set<std::string>(p.begin() + 2, p.end()),
              (std::set<std::string>{"src/hall/changed.dat", "src/hall/new.dat", "src/common/hall/x.dat"}));
    for (const auto& e : q) {
        if (e.path != "src/hall/changed.dat") continue;
        EXPECT_EQ(e.md5Key, std::string(32, 'b'));
        EXPECT_EQ(e.fileSize, 7);
        EXPECT_EQ(e.downUrl, "http://h/qorlv/v2/ios/src/hall/changed.dat");
        EXPECT_EQ(e.savePath, "/w/src/hall/changed.dat");
    }

    // Equal manifests queue nothing; a pack missing from the installed list queues nothing.
    EXPECT_TRUE(DownloadQueueBuilder::compareManifests(server, server, installed, kPlace).empty());
    EXPECT_TRUE(DownloadQueueBuilder::compareManifests(local, server, {"zzz"}, kPlace).empty());
}

TEST(DownloadQueue, MissingKindIsEmptyAndSuffixIsAppended) {
    Manifest local;  // no src table at all
    Manifest server;
    server.src = {{"src/hall/a.dat", md5('a')}};
    auto q = DownloadQueueBuilder::compareManifests(local, server, {"hall"}, {"http://h/r/", "/w/", "?t=99"});
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].downUrl, "http://h/r/src/hall/a.dat?t=99");
}

TEST(DownloadQueue, PackFilesAreEveryFileOfThePacks) {
    ManifestTable server = {{"src/yymj/a.dat", md5('a')},
                            {"src/mjgame/b.dat", md5('b')},
                            {"src/hall/c.dat", md5('c')},
                            {"src/yymjx/d.dat", md5('d')}};
    DownloadQueue q;
    DownloadQueueBuilder::queuePackFiles("src", server, {"yymj", "mjgame"}, kPlace, q);
    auto p = paths(q);
    EXPECT_EQ(std::set<std::string>(p.begin(), p.end()), (std::set<std::string>{"src/yymj/a.dat", "src/mjgame/b.dat"}));
}

}  // namespace
