#pragma once
// The client binary as a player starts it, headless, pointed at the stand-ins with the android
// platform setting: started with a script (or none), waited for with a bound, or killed.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/Value.h"

extern char** environ;

namespace updateroad {

namespace fs = std::filesystem;

// A picture of the run kept in the gallery folder under a window's name ("<module>@<state>.png").
inline void keepInGallery(const fs::path& shot, const std::string& name) {
    const fs::path gallery = fs::path(HALL_BINARY_DIR) / "gallery";
    std::error_code ec;
    fs::create_directories(gallery, ec);
    fs::copy_file(shot, gallery / name, fs::copy_options::overwrite_existing, ec);
}

class ClientRun {
public:
    // settings: the stand-in's ports record; the run writes its settings file beside the data.
    ClientRun(const fs::path& dir, const eng::Value& ports, const std::string& script, double maxSeconds = 30,
              const std::string& platform = "android") {
        eng::Value settings = ports.value("settings", eng::Value::object());
        settings["platform"] = platform;
        std::ofstream(dir / "settings.json") << settings.dump();
        _log = dir / ("client-" + std::to_string(++counter()) + ".log");
        std::vector<std::string> args = {std::string(HALL_BINARY_DIR) + "/bin/hallclient",
                                         "--headless",
                                         "--max-seconds",
                                         std::to_string(maxSeconds),
                                         "--data",
                                         (dir / "data").string(),
                                         "--settings",
                                         (dir / "settings.json").string(),
                                         "--shots",
                                         (dir / "shots").string()};
        if (!script.empty()) {
            const fs::path file = dir / ("road-" + std::to_string(counter()) + ".script");
            std::ofstream(file) << script;
            args.push_back("--script");
            args.push_back(file.string());
        }
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, _log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&fa, 1, 2);
        if (posix_spawn(&_pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) _pid = -1;
        posix_spawn_file_actions_destroy(&fa);
    }
    ~ClientRun() {
        if (_pid > 0) kill();
    }

    // The exit code, or -1 when it did not end within the bound (it is killed then).
    int wait(std::chrono::seconds bound = std::chrono::seconds(45)) {
        const auto deadline = std::chrono::steady_clock::now() + bound;
        int status = 0;
        while (_pid > 0) {
            pid_t r = ::waitpid(_pid, &status, WNOHANG);
            if (r == _pid) {
                _pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            if (std::chrono::steady_clock::now() > deadline) {
                kill();
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }
    // As a player's phone ends it: at once, nothing flushed.
    void kill() {
        if (_pid <= 0) return;
        ::kill(_pid, SIGKILL);
        ::waitpid(_pid, nullptr, 0);
        _pid = -1;
    }
    std::string output() const {
        std::ifstream in(_log);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    static int& counter() {
        static int n = 0;
        return n;
    }
    pid_t _pid = -1;
    fs::path _log;
};

}  // namespace updateroad
