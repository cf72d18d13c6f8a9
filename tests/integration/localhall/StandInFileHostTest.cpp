// The downloader and the update files against the stand-in file host on loopback.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "client/common/update/FileDownloader.h"
#include "client/common/update/LocalManifest.h"
#include "engine/platform/CurlHttpClient.h"
#include "engine/platform/Md5.h"
#include "tests/support/LocalHall.h"

namespace fs = std::filesystem;
using testsupport::LocalHall;

namespace {

// Reads in binary so that sizes and digests are taken over the exact bytes on disk. A file that
// cannot be opened gives an empty string, not an error.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// One LocalHall serves the whole suite, so anything set through control() outlives the test that
// set it. SetUp therefore resets the host and gives each test an empty directory of its own.
class StandInFileHost : public ::testing::Test {
protected:
    static void SetUpTestSuite() { hall = new LocalHall(); }
    static void TearDownTestSuite() {
        delete hall;
        hall = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(hall->started()) << hall->error();
        hall->control("reset");
        // The process id keeps test processes that run side by side apart, and the test name keeps
        // tests of one process apart.
        root = fs::temp_directory_path() / ("standin_files_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Files left by an aborted run would upset the tests that count files or check that one is
        // absent.
        fs::remove_all(root);
        fs::create_directories(root);
        writable = root.string() + "/";
    }
    void TearDown() override { fs::remove_all(root); }

    std::string updateRoot() const { return "http://" + hall->fileHost() + "/qorlv/v2/ios/"; }

    // Uses EXPECT because a function that returns a value cannot use ASSERT. If the manifest does
    // not parse, the test is marked failed and an empty Manifest comes back.
    Manifest serverManifest() {
        auto f = LocalHall::fetch(updateRoot() + "version_list.txt?t=1");
        EXPECT_TRUE(f.completed && f.status == 200);
        auto m = UpdateFiles::readManifest(f.body);
        EXPECT_TRUE(m) << m.error;
        return m ? *m.value : Manifest{};
    }

    // The local manifest of an installation one version behind: an older notice, no
    // HallConfig, the shop layout unchanged.
    Manifest olderLocal(const Manifest& server) {
        Manifest local;
        // Made-up digest and size that differ from the server's entry, so the comparison finds the
        // notice changed and queues it.
        local.res["res/hall/image/notice.txt"] = {std::string(32, '0'), 10};
        // This entry and the next are copied from the server's tables, so they compare equal and
        // cause no download. at() throws if the server no longer lists the path.
        local.res["res/common/8847_rule.txt"] = server.res.at("res/common/8847_rule.txt");
        local.src["src/hall/layer/ShopLayer.json"] = server.src.at("src/hall/layer/ShopLayer.json");
        return local;
    }

    // What one download reported. ends is a count and not a flag, so a second end call would show
    // up as 2.
    struct Run {
        int ends = 0;
        std::vector<std::pair<std::string, FileDownloader::Failure>> failures;
        std::vector<int> percents;
    };

    // Runs a queue to its end on the calling thread. The callbacks write into run by reference,
    // which works because the loop below stays inside this function while they arrive.
    Run download(DownloadQueue q) {
        eng::CurlHttpClient http(eng::HttpSettings{std::chrono::milliseconds(2000), std::chrono::milliseconds(4000)});
        Run run;
        FileDownloader::Member m;
        m.prefix = "正在更新：";
        m.onProgress = [&](const std::string&, int p) { run.percents.push_back(p); };
        m.onFailure = [&](const DownloadEntry& e, FileDownloader::Failure why, const std::string&) {
            run.failures.emplace_back(e.path, why);
        };
        m.onEnd = [&] { ++run.ends; };
        auto d = FileDownloader::create(http, writable, m);
        d->downLoadFile(std::move(q));
        // A real peer answers: wait for the end or the first failure, bounded.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
        // Eight seconds is twice the larger client limit of 4000 ms, so a request that times out
        // can still be reported as a failure. If the deadline passes first, ends is 0 and failures
        // is empty, which the callers' assertions catch.
        while (run.ends == 0 && run.failures.empty() && std::chrono::steady_clock::now() < deadline) {
            http.wait(std::chrono::milliseconds(20));
            http.poll();
        }
        return run;
    }

    // Static because gtest builds a new fixture object for each test while the host must last for
    // the suite. Owned here: made in SetUpTestSuite, deleted in TearDownTestSuite.
    static LocalHall* hall;
    fs::path root;
    std::string writable;
};

LocalHall* StandInFileHost::hall = nullptr;

TEST_F(StandInFileHost, ServesTheThreeFilesInTheirForms) {
    auto list = LocalHall::fetch("http://" + hall->fileHost() + "/qorlv/v2/HallUrlList.txt");
    auto hosts = UpdateFiles::readHallUrlList(list.body);
    ASSERT_TRUE(hosts) << hosts.error;
    EXPECT_EQ(*hosts.value, std::vector<std::string>{hall->webHost()});

    for (const char* platform : {"android", "ios"}) {
        auto st = LocalHall::fetch("http://" + hall->fileHost() + "/qorlv/v2/" + platform + "/is_full_update.txt");
        auto state = UpdateFiles::readIsFullUpdate(st.body);
        ASSERT_TRUE(state) << state.error;
        EXPECT_FALSE(state.value->isUpdating);
    }
    // Maintenance changes what the same address answers: isUpdating turns true, and no message
    // comes with it.
    hall->control("file?state=maintenance");
    auto st = LocalHall::fetch(updateRoot() + "is_full_update.txt");
    auto state = UpdateFiles::readIsFullUpdate(st.body);
    ASSERT_TRUE(state) << state.error;
    EXPECT_TRUE(state.value->isUpdating);
    EXPECT_FALSE(state.value->updateMsg);

    EXPECT_EQ(LocalHall::fetch(updateRoot() + "version_list.json").status, 404);  // another extension
    EXPECT_EQ(LocalHall::fetch(updateRoot() + "res/../../../etc/passwd").status, 404);
}

TEST_F(StandInFileHost, CompletedRunLeavesTheTreeAsTheManifestSays) {
    const Manifest server = serverManifest();
    const Manifest local = olderLocal(server);
    auto q = DownloadQueueBuilder::compareManifests(local, server, {"hall", "common"}, {updateRoot(), writable, ""});
    ASSERT_EQ(q.size(), 2u);  // the changed notice and the new HallConfig; yymj is not installed
    EXPECT_EQ(q[0].path, "res/hall/image/notice.txt");
    EXPECT_EQ(q[1].path, "src/hall/HallConfig.json");

    auto run = download(q);
    ASSERT_EQ(run.ends, 1);
    EXPECT_TRUE(run.failures.empty());
    // One report for each of the two files, the first of them 0.
    EXPECT_EQ(run.percents.size(), 2u);
    EXPECT_EQ(run.percents[0], 0);
    // download() took its own copy of the queue, so q still holds both entries here.
    for (const auto& e : q) {
        const auto bytes = readFile(root / e.path);
        // The first three letters of the path choose the manifest table:
        // "res/hall/image/notice.txt" is looked up in "res", "src/hall/HallConfig.json" in "src".
        EXPECT_EQ(eng::md5Hex(bytes), server.table(e.path.substr(0, 3)).at(e.path).md5) << e.path;
        EXPECT_EQ(static_cast<std::int64_t>(bytes.size()), e.fileSize) << e.path;
    }
    // Nothing else was written: files outside the queue stay as they were (absent here).
    std::size_t files = 0;
    // is_regular_file() adds 1 for a file and 0 for a directory, so the folders made on the way do
    // not count.
    for (const auto& f : fs::recursive_directory_iterator(root)) files += f.is_regular_file();
    EXPECT_EQ(files, 2u);

    // The end of an update writes the server manifest as the local copy; read back, it is the server's.
    eng::FileUtils fu;
    fu.setWritablePath(writable);
    // Comes after the file count, since fu writes below the same root and the copy would be
    // counted too.
    ASSERT_TRUE(LocalManifest::writeCopy(fu, ".txt", server.text));
    auto copy = LocalManifest::load(fu, ".txt");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->res, server.res);
    EXPECT_EQ(copy->src, server.src);
    EXPECT_TRUE(
        DownloadQueueBuilder::compareManifests(*copy, server, {"hall", "common"}, {updateRoot(), writable, ""}).empty());
}

TEST_F(StandInFileHost, DamagedFilesFailThatFile) {
    const Manifest server = serverManifest();
    const Manifest local = olderLocal(server);
    const DownloadPlace place{updateRoot(), writable, "?t=42"};

    for (const char* damage : {"md5", "truncate"}) {
        SCOPED_TRACE(damage);
        // Each round starts from an empty tree, otherwise the checks for absent files could see
        // what the round before left.
        fs::remove_all(root);
        fs::create_directories(root);
        hall->control(std::string("file?damage=") + damage + "&path=res/hall/image/notice.txt");
        auto run = download(DownloadQueueBuilder::compareManifests(local, server, {"hall"}, place));
        ASSERT_EQ(run.failures.size(), 1u);
        EXPECT_EQ(run.failures[0].first, "res/hall/image/notice.txt");
        // With "md5" the transfer completes and the digest check refuses the bytes; with
        // "truncate" the request itself fails. Wrapping the literal in std::string compares the
        // text, not the pointers.
        EXPECT_EQ(run.failures[0].second, damage == std::string("md5") ? FileDownloader::Failure::Md5Mismatch
                                                                       : FileDownloader::Failure::Request);
        // A failed run does not report an end, so a caller has to listen for both callbacks.
        EXPECT_EQ(run.ends, 0);
        EXPECT_FALSE(fs::exists(root / "res/hall/image/notice.txt"));
        EXPECT_FALSE(fs::exists(root / "src/hall/HallConfig.json"));  // the run stopped at the failed file
        // SetUp does not run between rounds, so the damage has to be taken back here.
        hall->control("file?damage=none&path=res/hall/image/notice.txt");
    }
}

TEST_F(StandInFileHost, PackDownloadFetchesEveryFileOfThePack) {
    const Manifest server = serverManifest();
    DownloadQueue q;
    const DownloadPlace place{updateRoot(), writable, ""};
    // Both calls append to the same queue. The pack has one file in each table, which gives the
    // two entries expected below.
    for (const char* kind : {"src", "res"})
        DownloadQueueBuilder::queuePackFiles(kind, server.table(kind), {"yymj"}, place, q);
    ASSERT_EQ(q.size(), 2u);
    auto run = download(q);
    ASSERT_EQ(run.ends, 1);
    EXPECT_TRUE(fs::exists(root / "res/yymj/image/table.txt"));
    EXPECT_TRUE(fs::exists(root / "src/yymj/YymjConfig.json"));
}

TEST_F(StandInFileHost, ASlowHostAnswersLateAndAStalledFileNotUntilItIsReleased) {
    // A client that waits 300 ms at most: the slow host is too late for it, the plain one is not.
    eng::CurlHttpClient http(eng::HttpSettings{std::chrono::milliseconds(300), std::chrono::milliseconds(300)});
    // Turns the callback request into a plain call. The five seconds are far above the client's
    // 300 ms, so a timeout is normally reported through the callback; otherwise the response comes
    // back as it was constructed.
    auto get = [&](const std::string& url) {
        eng::HttpResponse out;
        bool done = false;
        http.get(url, [&](const eng::HttpResponse& r) {
            out = r;
            done = true;
        });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done && std::chrono::steady_clock::now() < deadline) {
            http.wait(std::chrono::milliseconds(20));
            http.poll();
        }
        return out;
    };
    EXPECT_TRUE(get(updateRoot() + "is_full_update.txt").succeeded());
    // A delay of 1000 ms is well past the client's 300 ms. It holds for the host as a whole, so
    // the host list in another folder is late as well.
    hall->control("file?delay=1000");
    EXPECT_FALSE(get(updateRoot() + "is_full_update.txt").succeeded());
    EXPECT_FALSE(get("http://" + hall->fileHost() + "/qorlv/v2/HallUrlList.txt").succeeded());
    // Clears the delay first, or the undamaged file fetched below would time out too and prove
    // nothing about the stall.
    hall->control("reset");
    hall->control("file?damage=stall&path=res/hall/image/notice.txt");
    EXPECT_FALSE(get(updateRoot() + "res/hall/image/notice.txt").succeeded());
    EXPECT_TRUE(get(updateRoot() + "src/hall/HallConfig.json").succeeded());  // only that file is held
    hall->control("file?damage=none&path=res/hall/image/notice.txt");
    EXPECT_TRUE(get(updateRoot() + "res/hall/image/notice.txt").succeeded());
}

}  // namespace
