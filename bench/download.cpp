// The downloader's throughput on loopback against the stand-in file host, measured as a player
// meets it: through the client's own main loop at its frame rate (the director on its steady
// clock, 60 frames a second, the HTTP service finishing transfers in the idle part of each
// frame), beside a plain sequential fetch of the same files with the curl command-line tool
// in the same run, from the same server, into the same layout of folders on the same disk.
// The downloader checks every MD5, puts every file in place atomically and has them all on the
// disk before it reports the end; curl writes plain files and flushes nothing. Both write under
// TMPDIR, which should be a real disk for the figure to mean what it says.
// Counters, per batch of files: downloader_s, from the start of the run to its end being
// reported (with every file on the disk; the loop itself notices at its next frame); curl_s, the curl run less
// curl_start_s, the time of a run fetching one tiny file (the start of a process and its library, which the downloader
// does not pay); ratio = downloader_s / curl_s, the goal being 1 / 0.9 = 1.11 or less;
// ratio_with_start counts curl's start as well.
#include <benchmark/benchmark.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "client/common/update/FileDownloader.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/driver/DesktopLoop.h"
#include "engine/platform/CurlHttpClient.h"
#include "engine/platform/Md5.h"

extern char** environ;
namespace fs = std::filesystem;

namespace {

constexpr int kFiles = 300;
constexpr std::size_t kFileSize = 16 * 1024;

struct Setup {
    fs::path root;
    pid_t pid = -1;
    int filePort = 0;
    DownloadQueue queue;  // savePath under root/writable
    std::string error;

    Setup() {
        root = fs::temp_directory_path() / ("bench_download_" + std::to_string(::getpid()));
        fs::remove_all(root);
        const fs::path update = root / "data/filehost/update";
        std::string manifest = "return {\n    res = {\n";
        for (int i = 0; i < kFiles; ++i) {
            std::string body(kFileSize, '\0');
            for (std::size_t k = 0; k < body.size(); ++k) body[k] = static_cast<char>((k * 31 + i * 7) & 0xff);
            const std::string path = "res/hall/bench/file_" + std::to_string(i) + ".bin";
            fs::create_directories((update / path).parent_path());
            std::ofstream(update / path, std::ios::binary) << body;
            manifest += "        [\"" + path + "\"] = {\"" + eng::md5Hex(body) + "\", " + std::to_string(body.size()) +
                        "},\n";
            queue.push_back({eng::md5Hex(body), static_cast<std::int64_t>(body.size()), path, "", path});
        }
        std::ofstream(update / "version_list.txt") << manifest << "    },\n}\n";
        std::ofstream(root / "data/filehost/HallUrlList.txt") << "return {}\n";
        start();
    }

    void start() {
        const std::string bin = (fs::read_symlink("/proc/self/exe").parent_path() / "localhall").string();
        std::vector<std::string> args = {bin, "--data", (root / "data").string(), "--quiet"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int fd[2];
        if (::pipe(fd) != 0) return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, fd[1], 1);
        if (posix_spawn(&pid, bin.c_str(), &fa, nullptr, argv.data(), environ) != 0) {
            error = "cannot start " + bin;
            pid = -1;
        }
        posix_spawn_file_actions_destroy(&fa);
        ::close(fd[1]);
        std::string line;
        pollfd p{fd[0], POLLIN, 0};
        while (pid > 0 && line.find('\n') == std::string::npos && ::poll(&p, 1, 5000) > 0) {
            char buf[512];
            ssize_t n = ::read(fd[0], buf, sizeof buf);
            if (n <= 0) break;
            line.append(buf, static_cast<std::size_t>(n));
        }
        ::close(fd[0]);
        auto j = nlohmann::json::parse(line.substr(0, line.find('\n')), nullptr, false);
        if (j.is_discarded()) {
            error = "localhall printed no ports";
            return;
        }
        filePort = j.value("file", 0);
    }

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(filePort) + "/qorlv/v2/ios/" + path;
    }

    ~Setup() {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
        fs::remove_all(root);
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

double runDownloader(const Setup& s, const fs::path& writable) {
    auto http = std::make_shared<eng::CurlHttpClient>();
    eng::HttpClient::setShared(http);
    auto& director = eng::Director::instance();
    const auto hook = director.addPreUpdateHook([] { eng::HttpClient::instance().poll(); });
    DownloadQueue q = s.queue;
    for (auto& e : q) {
        e.downUrl = s.url(e.path);
        e.savePath = (writable / e.path).string();
    }
    bool done = false, failed = false;
    std::chrono::steady_clock::time_point end;
    FileDownloader::Member m;
    m.prefix = "正在更新：";
    m.onEnd = [&] {
        done = true;
        end = std::chrono::steady_clock::now();
    };
    m.onFailure = [&](const DownloadEntry&, FileDownloader::Failure, const std::string&) { failed = true; };
    auto d = FileDownloader::create(*http, writable.string() + "/", m);
    eng::driver::LoopOptions loop;
    loop.pollWindowEvents = false;
    loop.maxSeconds = 60;
    loop.idle = [](std::chrono::steady_clock::time_point next) { eng::HttpClient::instance().serviceUntil(next); };
    const auto t0 = std::chrono::steady_clock::now();
    d->downLoadFile(std::move(q));
    eng::driver::runDesktopLoop(loop, [&] { return !done && !failed; });
    const double secs = std::chrono::duration<double>(end - t0).count();
    director.removePreUpdateHook(hook);
    eng::HttpClient::setShared(nullptr);
    return failed || !done ? -1 : secs;
}

// One curl process fetching the addresses of the config in turn (it reuses the connection),
// as a plain sequential fetch without checking, atomic writes or flushing.
double runCurlConfig(const fs::path& config) {
    std::vector<std::string> args = {"curl", "-s", "--fail", "--create-dirs", "-K", config.string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = -1;
    if (posix_spawnp(&pid, "curl", nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? secs : -1;
}

// Every file, written where the downloader writes it (below `out` instead of its folder).
double runCurl(const Setup& s, const fs::path& out) {
    fs::create_directories(out);
    const fs::path config = out / "curl.cfg";
    {
        std::ofstream c(config);
        for (const auto& e : s.queue)
            c << "url = \"" << s.url(e.path) << "\"\noutput = \"" << (out / e.path).string() << "\"\n";
    }
    return runCurlConfig(config);
}

// The same process fetching one tiny file: what curl spends before its first transfer.
double runCurlStart(const Setup& s, const fs::path& out) {
    fs::create_directories(out);
    const fs::path config = out / "curl_start.cfg";
    std::ofstream(config) << "url = \"http://127.0.0.1:" << s.filePort << "/qorlv/v2/HallUrlList.txt\"\noutput = \""
                          << (out / "HallUrlList.txt").string() << "\"\n";
    return runCurlConfig(config);
}

void BM_DownloaderVersusCurl(benchmark::State& state) {
    eng::log::setMinLevel(eng::log::Level::Warn);  // one line per request otherwise
    auto& s = setup();
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    double down = 0, curl = 0, start = 0;
    int n = 0;
    for (auto _ : state) {
        const fs::path w = s.root / ("w" + std::to_string(n));
        const fs::path c = s.root / ("c" + std::to_string(n));
        const double d = runDownloader(s, w);
        const double all = runCurl(s, c);
        const double st = runCurlStart(s, c);
        if (d < 0 || all < 0 || st < 0) {
            state.SkipWithError(d < 0 ? "the downloader failed" : "curl failed");
            return;
        }
        state.SetIterationTime(d);
        down += d;
        curl += all - st;
        start += st;
        ++n;
        fs::remove_all(w);
        fs::remove_all(c);
    }
    state.counters["files"] = kFiles;
    state.counters["downloader_s"] = down / n;
    state.counters["curl_s"] = curl / n;
    state.counters["curl_start_s"] = start / n;
    state.counters["ratio"] = down / curl;
    state.counters["ratio_with_start"] = down / (curl + start);
    state.SetBytesProcessed(static_cast<std::int64_t>(n) * kFiles * static_cast<std::int64_t>(kFileSize));
}
BENCHMARK(BM_DownloaderVersusCurl)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
