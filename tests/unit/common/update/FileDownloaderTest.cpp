/*
 * Drives a FileDownloader against a fake HTTP client and a real temporary folder, then checks the
 * callbacks, the requests sent and the files on disk. The fixture records progress, failures and
 * ends; a test starts a run with downLoadFile and feeds replies through answer(), one at a time,
 * because the next file is requested only after the previous reply is delivered. After a failure
 * the run does not end until retry() has fetched the failed file. The records add up over the
 * whole test, even when it makes several downloaders.
 */
#include "client/common/update/FileDownloader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/platform/Md5.h"
#include "tests/doubles/FakeHttpClient.h"

namespace fs = std::filesystem;

namespace {

// Reads in binary so that bytes compare exactly. A file that cannot be opened gives an empty text,
// so a match with a non-empty body also proves that the file exists.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class FileDownloaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep tests that run in parallel out of each other's folders;
        // the removal below clears what an aborted run may have left.
        root = fs::temp_directory_path() / ("downloader_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
        // The trailing slash matters: entry() forms the save path by plain concatenation.
        writable = root.string() + "/";
    }
    void TearDown() override { fs::remove_all(root); }

    // The MD5 comes from the body while the size is given separately, so a test can declare a size
    // that differs from the reply, as the huge-file test does.
    DownloadEntry entry(const std::string& path, const std::string& body, std::int64_t size) {
        return {eng::md5Hex(body), size, "http://h/r/" + path, writable + path, path};
    }

    // The callbacks capture the fixture, and all downloaders of one test write to the same vectors
    // and the same end counter.
    std::shared_ptr<FileDownloader> make(const std::string& prefix = "正在更新：") {
        FileDownloader::Member m;
        m.prefix = prefix;
        m.onProgress = [this](const std::string& t, int p) {
            texts.push_back(t);
            percents.push_back(p);
        };
        m.onFailure = [this](const DownloadEntry& e, FileDownloader::Failure why, const std::string&) {
            failures.emplace_back(e.path, why);
        };
        m.onEnd = [this] { ++ends; };
        // Ties the replies to the token: once a test replaces the token, a reply still on its way
        // is dropped.
        m.owner = token.handle();
        return FileDownloader::create(http, writable, std::move(m));
    }

    // Answers the one pending request and delivers it.
    void answer(long status, const std::string& body) {
        // An id of 0 means that nothing is pending. The assertion leaves only this helper, not the
        // calling test.
        auto id = http.oldestPending();
        ASSERT_NE(id, 0u);
        http.reply(id, status, body);
        http.poll();
    }

    fs::path root;
    std::string writable;
    eng::FakeHttpClient http;
    eng::HttpOwnerToken token;
    std::vector<std::string> texts;
    std::vector<int> percents;
    std::vector<std::pair<std::string, FileDownloader::Failure>> failures;
    int ends = 0;
};

TEST_F(FileDownloaderTest, OneFileAtATimeWithProgressAndEnd) {
    const std::string a(1024, 'a'), b(2048, 'b'), c(1024, 'c');
    auto d = make();
    d->downLoadFile(
        {entry("res/hall/a.bin", a, 1024), entry("res/hall/b.bin", b, 2048), entry("src/hall/c.dat", c, 1024)});
    for (const auto* body : {&a, &b, &c}) {
        EXPECT_EQ(http.pending(), 1u);  // never two in flight
        answer(200, *body);
    }
    // Progress is reported as each file starts, from the bytes finished before it: 0/4096,
    // 1024/4096 and 3072/4096 give 0, 25 and 75. No 100 follows; the end has its own callback.
    EXPECT_EQ(percents, (std::vector<int>{0, 25, 75}));
    EXPECT_EQ(texts[0], "正在更新：0%(0.00KB)/(4.00KB)");
    EXPECT_EQ(texts[1], "正在更新：25%(1.00KB)/(4.00KB)");
    EXPECT_EQ(texts[2], "正在更新：75%(3.00KB)/(4.00KB)");
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(readFile(root / "res/hall/b.bin"), b);
    EXPECT_EQ(readFile(root / "src/hall/c.dat"), c);
    ASSERT_EQ(http.requests().size(), 3u);
    EXPECT_EQ(http.requests()[1].url, "http://h/r/res/hall/b.bin");
}

TEST_F(FileDownloaderTest, Md5MismatchFailsThatFileAndWritesNothing) {
    auto d = make();
    d->downLoadFile({entry("res/hall/a.bin", "good", 4), entry("res/hall/b.bin", "next", 4)});
    // "evil" is as long as "good", so it passes the size limit and only the digest can refuse it.
    answer(200, "evil");
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].first, "res/hall/a.bin");
    EXPECT_EQ(failures[0].second, FileDownloader::Failure::Md5Mismatch);
    EXPECT_FALSE(fs::exists(root / "res/hall/a.bin"));
    EXPECT_TRUE(fs::is_empty(root / "res/hall"));  // nor the bytes under a temporary name
    EXPECT_EQ(http.pending(), 0u);  // stopped: the next file is not asked for
    EXPECT_EQ(ends, 0);

    // The repair asks for the same file again; this time it matches and the run goes on.
    d->retry();
    answer(200, "good");
    answer(200, "next");
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(readFile(root / "res/hall/a.bin"), "good");
    // The two zeros are the first attempt and the retry of a.bin; b.bin then starts with 4 of 8
    // bytes done.
    EXPECT_EQ(percents, (std::vector<int>{0, 0, 50}));
}

TEST_F(FileDownloaderTest, FailedRequestsAndStatusesFailTheFile) {
    auto d = make();
    d->downLoadFile({entry("res/hall/a.bin", "x", 1)});
    http.failTransport(http.oldestPending(), "connection refused");
    http.poll();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].second, FileDownloader::Failure::Request);
    d->retry();
    answer(404, "x");  // the right bytes, but not a success status
    ASSERT_EQ(failures.size(), 2u);
    d->retry();
    // 207 is in the 2xx range and the body is right, yet the file still fails.
    answer(207, "x");
    EXPECT_EQ(failures.size(), 3u);
    EXPECT_FALSE(fs::exists(root / "res/hall/a.bin"));

    // No file is longer than its manifest says: a longer reply fails as a request.
    EXPECT_EQ(http.last()->maxBodyBytes, 1u);
    d->retry();
    // Two bytes exceed the one-byte limit taken from the entry's size, so this counts as Request
    // and not as Md5Mismatch.
    answer(200, "xx");
    ASSERT_EQ(failures.size(), 4u);
    EXPECT_EQ(failures[3].second, FileDownloader::Failure::Request);
    EXPECT_FALSE(fs::exists(root / "res/hall/a.bin"));
}

TEST_F(FileDownloaderTest, EmptyAndZeroSizedQueues) {
    auto d = make();
    // With nothing to fetch the end is reported inside downLoadFile itself, without any progress
    // call.
    d->downLoadFile({});
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(percents.empty());

    auto z = make("正在下载：");
    // Files of size zero are still requested and written. Their total is 0, for which the
    // percentage is defined as 0 instead of dividing. The end count reaches 2 because the first
    // downloader shares the counter.
    z->downLoadFile({entry("res/hall/e1", "", 0), entry("res/hall/e2", "", 0)});
    answer(200, "");
    answer(200, "");
    EXPECT_EQ(percents, (std::vector<int>{0, 0}));
    EXPECT_EQ(texts.back(), "正在下载：0%(0.00KB)/(0.00KB)");
    EXPECT_EQ(ends, 2);
    EXPECT_TRUE(fs::exists(root / "res/hall/e2"));
}

TEST_F(FileDownloaderTest, WriteFailureAndUnsafeEntryAreFailures) {
    // A plain file where a folder must go: the write cannot succeed.
    fs::create_directories(root / "res");
    std::ofstream(root / "res" / "hall") << "not a folder";
    auto d = make();
    std::vector<std::string> lines;
    // The sink holds a reference to the local vector, so it is reset right after the run, before
    // the vector goes out of scope.
    eng::log::setSink([&](eng::log::Level, std::string_view l) { lines.emplace_back(l); });
    d->downLoadFile({entry("res/hall/a.bin", "x", 1)});
    answer(200, "x");
    eng::log::setSink({});
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].second, FileDownloader::Failure::Write);
    EXPECT_EQ(ends, 0);
    EXPECT_NE(std::find(lines.begin(), lines.end(), writable + "res/hall/a.bin文件写入失败"), lines.end());

    // An entry made by hand with a path that leaves the folder is refused before it is asked for.
    auto e = entry("src/../../escape", "y", 1);
    auto u = make();
    const auto asked = http.requests().size();
    // The refusal arrives during this call, with no reply needed. It is the second record because
    // the failed write above is still in the list.
    u->downLoadFile({e});
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[1].second, FileDownloader::Failure::UnsafePath);
    EXPECT_EQ(http.requests().size(), asked);
    EXPECT_FALSE(fs::exists(root.parent_path() / "escape"));
}

TEST_F(FileDownloaderTest, AFileThatCannotBePutInPlaceFailsItselfAndIsAskedForAgain) {
    // A folder where the file goes: written under its temporary name, it cannot be renamed.
    fs::create_directories(root / "res/hall/b.bin/inside");
    auto d = make();
    std::vector<std::string> lines;
    eng::log::setSink([&](eng::log::Level, std::string_view l) { lines.emplace_back(l); });
    d->downLoadFile({entry("res/hall/a.bin", "a", 1), entry("res/hall/b.bin", "b", 1), entry("res/hall/c.bin", "c", 1)});
    while (http.pending()) {
        // The last request is the pending one, as only one is in flight at a time.
        const std::string& url = http.requests().back().url;  // ".../a.bin" is "a"
        answer(200, url.substr(url.size() - 5, 1));
    }
    eng::log::setSink({});
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].first, "res/hall/b.bin");
    EXPECT_EQ(failures[0].second, FileDownloader::Failure::Write);
    EXPECT_EQ(ends, 0);
    EXPECT_NE(std::find(lines.begin(), lines.end(), writable + "res/hall/b.bin文件写入失败"), lines.end());
    // The 2 stands for a.bin and c.bin: the run went on past the failed rename. That is why a
    // single answer after retry() is enough to end it.
    EXPECT_EQ(d->doneSize(), 2);  // that file is not done

    // Clears the obstacle, so that the same file can now be renamed into place.
    fs::remove_all(root / "res/hall/b.bin");
    d->retry();
    ASSERT_EQ(http.requests().back().url, "http://h/r/res/hall/b.bin");
    answer(200, "b");
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(d->doneSize(), d->totalSize());
    EXPECT_EQ(readFile(root / "res/hall/b.bin"), "b");
}

TEST_F(FileDownloaderTest, AFolderLinkedOutsideFailsItsFileAndTheRunStopsThere) {
    // A link in the writable folder pointing elsewhere: a plain manifest path would write
    // through it. The comparison still queues the file, and the download fails it.
    const fs::path outside = root.parent_path() / (root.filename().string() + "_outside");
    // This folder lies beside the root, where TearDown does not reach, so the test removes it
    // itself at the end.
    fs::create_directories(outside);
    fs::create_directories(root / "res");
    fs::create_symlink(outside, root / "res" / "hall");
    Manifest server;
    server.res["res/hall/a.bin"] = {eng::md5Hex("x"), 1};
    server.res["res/common/b.bin"] = {eng::md5Hex("y"), 1};
    auto q = DownloadQueueBuilder::compareManifests(Manifest{}, server, {"hall", "common"},
                                                    {"http://h/r/", writable, ""});
    // The order of the two files is not asserted, so the loop below picks each body by its URL and
    // not by position.
    ASSERT_EQ(q.size(), 2u);
    auto d = make();
    d->downLoadFile(q);
    while (http.pending()) answer(200, http.requests().back().url.ends_with("b.bin") ? "y" : "x");
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].first, "res/hall/a.bin");
    EXPECT_EQ(failures[0].second, FileDownloader::Failure::UnsafePath);
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(fs::is_empty(outside));
    fs::remove_all(outside);
}

TEST_F(FileDownloaderTest, ReplyAfterTheOwnerHasGoneIsDropped) {
    auto d = make();
    d->downLoadFile({entry("res/hall/a.bin", "x", 1)});
    token = eng::HttpOwnerToken();  // the window closed
    // The request itself is still pending, as answer() asserts; only the delivery to the
    // downloader is suppressed.
    answer(200, "x");
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(failures.empty());
    EXPECT_FALSE(fs::exists(root / "res/hall/a.bin"));
}

// The percentage is rounded up: 1 of 3 is 33.3 and gives 34, and one byte of a million already
// gives 1. A total of 0 gives 0.
TEST(FileDownloaderPercent, SmallestWholeNumberNotBelow) {
    EXPECT_EQ(FileDownloader::percentOf(0, 100), 0);
    EXPECT_EQ(FileDownloader::percentOf(1, 3), 34);
    EXPECT_EQ(FileDownloader::percentOf(1, 1000000), 1);
    EXPECT_EQ(FileDownloader::percentOf(5, 0), 0);
    EXPECT_EQ(FileDownloader::percentOf(99, 100), 99);
    // done * 100 is beyond 64 bits here; the percent must still be right.
    constexpr std::int64_t most = INT64_MAX;
    EXPECT_EQ(FileDownloader::percentOf(most / 2, most), 50);
    // Rounding up means that 100 can appear before the last byte is done.
    EXPECT_EQ(FileDownloader::percentOf(most - 1, most), 100);
    // The sum stops at the largest 64-bit value instead of wrapping to a negative one.
    EXPECT_EQ(FileDownloader::addSizes(most - 5, 10), most);
    EXPECT_EQ(FileDownloader::addSizes(3, 4), 7);
}

// Progress counts declared sizes, so a one-byte body with the right digest stands for 2^40 bytes.
// One of three files gives 33.3, shown as 34, and two give 67; 2^40 / 1024 is the 1073741824 KB in
// the text. The third request is left unanswered.
TEST_F(FileDownloaderTest, ProgressOfHugeFilesNeverGoesNegative) {
    constexpr std::int64_t big = std::int64_t{1} << 40;
    auto d = make();
    DownloadQueue q;
    for (int i = 0; i < 3; ++i) q.push_back(entry("res/hall/f" + std::to_string(i), "x", big));
    d->downLoadFile(q);
    answer(200, "x");
    answer(200, "x");
    EXPECT_EQ(percents, (std::vector<int>{0, 34, 67}));
    EXPECT_EQ(texts[1], "正在更新：34%(1073741824.00KB)/(3221225472.00KB)");
}

TEST_F(FileDownloaderTest, ASecondRunWhileAFileIsInFlightIsRefused) {
    auto d = make();
    ASSERT_TRUE(d->downLoadFile({entry("res/hall/a.bin", "a", 1), entry("res/hall/b.bin", "b", 1)}));
    EXPECT_FALSE(d->downLoadFile({entry("res/hall/c.bin", "c", 1)}));
    EXPECT_EQ(http.pending(), 1u);
    answer(200, "a");
    EXPECT_FALSE(d->downLoadFile({entry("res/hall/c.bin", "c", 1)}));  // b is in flight now
    answer(200, "b");
    EXPECT_EQ(ends, 1);
    // The refused queues were not kept for later: only a.bin and b.bin were ever requested.
    EXPECT_EQ(http.requests().size(), 2u);
    // After the end (or a failure) a new run may start.
    EXPECT_TRUE(d->downLoadFile({entry("res/hall/c.bin", "c", 1)}));
    answer(200, "c");
    EXPECT_EQ(ends, 2);
}

}  // namespace
