#pragma once
// Runs the built client as a process with the given options (and, before it, environment
// assignments such as "env -u DISPLAY"); returns its exit code and everything it printed.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

struct ClientRun {
    int exitCode = -1;
    std::string output;  // stdout and stderr
};

inline ClientRun runHallclient(const std::filesystem::path& dir, const std::string& args, const std::string& env = "") {
    const std::filesystem::path log = dir / "client.log";
    const std::string cmd = env + " " + std::string(HALL_BINARY_DIR) + "/bin/hallclient --data " +
                            (dir / "data").string() + " " + args + " > " + log.string() + " 2>&1";
    ClientRun r;
    const int status = std::system(cmd.c_str());
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(log);
    r.output.assign(std::istreambuf_iterator<char>(in), {});
    return r;
}
