/*
 * Spawns the localhall program with its standard output on a pipe, takes the ports from its first
 * line and stops it on destruction. A failed start leaves a text in error() and tcpPort at 0, so a
 * test asks started() before it uses the ports. control() builds its address from webPort and so
 * needs a started child, while fetch() is static and works without one.
 */
#include "tests/support/LocalHall.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "engine/platform/CurlHttpClient.h"

extern char** environ;

namespace testsupport {

// With the test program at build/x/bin/unit this gives build/x/bin/localhall. If the link cannot
// be read it falls back to the bare name, which posix_spawn takes from the working directory, as
// it does not search PATH.
std::string LocalHall::binary() {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("localhall") : (self.parent_path() / "localhall").string();
}

LocalHall::LocalHall(std::vector<std::string> extraArgs) {
    const std::string binary = LocalHall::binary();
    std::vector<std::string> args = {binary, "--quiet"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    std::vector<char*> argv;
    // argv points into the strings of args, so args must stay unchanged until posix_spawn returns.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int pipefd[2];
    if (::pipe(pipefd) != 0) {
        _error = "pipe failed";
        return;
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // The parent closes its own write end right after the spawn: a read reports end of file only
    // once no write end is open, so a child that dies early is noticed at once instead of at the
    // deadline.
    posix_spawn_file_actions_adddup2(&fa, pipefd[1], 1);
    posix_spawn_file_actions_addclose(&fa, pipefd[0]);
    int rc = posix_spawn(&_pid, binary.c_str(), &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    ::close(pipefd[1]);
    _out = pipefd[0];
    if (rc != 0) {
        // The pid is unspecified after a failed spawn; -1 keeps the destructor from signalling
        // some other process.
        _pid = -1;
        _error = "cannot start " + binary;
        return;
    }
    // The first line is the ports record; a real peer must answer, so wait for it, bounded.
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (line.find('\n') == std::string::npos) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            _error = "localhall printed no ports in time";
            return;
        }
        pollfd p{_out, POLLIN, 0};
        // A time-out or an interrupted poll goes back to the deadline check.
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        char buf[512];
        ssize_t n = ::read(_out, buf, sizeof buf);
        if (n <= 0) {
            _error = "localhall ended before printing its ports";
            return;
        }
        line.append(buf, static_cast<std::size_t>(n));
    }
    ports = eng::Value::parse(line.substr(0, line.find('\n')), nullptr, false);
    if (ports.is_discarded() || !ports.is_object()) {
        _error = "localhall printed no ports record";
        return;
    }
    filePort = ports.value("file", 0);
    webPort = ports.value("web", 0);
    tcpPort = ports.value("tcp", 0);
}

LocalHall::~LocalHall() {
    if (_pid > 0) {
        // A stand-in that does not stop within a few seconds is killed, so no test hangs on it.
        ::kill(_pid, SIGTERM);
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        // waitpid gives 0 while the child still runs, its pid once it is reaped and -1 on an
        // error; the last two end the loop.
        while (::waitpid(_pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(_pid, SIGKILL);
                ::waitpid(_pid, &status, 0);
                break;
            }
            ::poll(nullptr, 0, 10);
        }
    }
    if (_out >= 0) ::close(_out);
}

LocalHall::Fetched LocalHall::fetch(const std::string& url) {
    eng::CurlHttpClient http(eng::HttpSettings{std::chrono::milliseconds(2000), std::chrono::milliseconds(5000)});
    Fetched out;
    bool done = false;
    http.get(url, [&](const eng::HttpResponse& r) {
        out = {r.completed, r.status, r.body};
        done = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(6);
    while (!done && std::chrono::steady_clock::now() < deadline) {
        http.wait(std::chrono::milliseconds(50));
        http.poll();
    }
    return out;
}

eng::Value LocalHall::control(const std::string& pathAndQuery, const std::string& postBody) {
    const std::string url = "http://" + webHost() + "/__localhall/" + pathAndQuery;
    Fetched f;
    if (postBody.empty()) {
        f = fetch(url);
    } else {
        eng::CurlHttpClient http;
        bool done = false;
        http.post(url, postBody, [&](const eng::HttpResponse& r) {
            f = {r.completed, r.status, r.body};
            done = true;
        });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(6);
        while (!done && std::chrono::steady_clock::now() < deadline) {
            http.wait(std::chrono::milliseconds(50));
            http.poll();
        }
    }
    // The HTTP status is not looked at: an error reply with a readable body comes back like a
    // success, and a body that does not parse gives null just as no answer does.
    if (!f.completed) return nullptr;
    auto v = eng::Value::parse(f.body, nullptr, false);
    return v.is_discarded() ? eng::Value() : v;
}

}  // namespace testsupport
