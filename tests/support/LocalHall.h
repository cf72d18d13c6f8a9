#pragma once
// Starts the stand-in peers (tools/localhall) as a child process on ports it picks itself on
// 127.0.0.1, reads them from its first output line, and stops it when the object goes.
// Test targets that use it add `add_dependencies(${TEST_TARGET} localhall)` in extra.cmake.
#include <sys/types.h>

#include <string>
#include <vector>

#include "engine/platform/Value.h"

namespace testsupport {

class LocalHall {
public:
    // Extra command-line arguments (faults, heartbeat period...).
    // The program is the "localhall" beside the running test program (every target lands in
    // build/<preset>/bin); it serves its own data set unless extraArgs give "--data".
    explicit LocalHall(std::vector<std::string> extraArgs = {});
    ~LocalHall();
    LocalHall(const LocalHall&) = delete;
    LocalHall& operator=(const LocalHall&) = delete;

    bool started() const { return _pid > 0 && tcpPort > 0; }
    const std::string& error() const { return _error; }

    int filePort = 0;
    int webPort = 0;
    int tcpPort = 0;
    std::string fileHost() const { return "127.0.0.1:" + std::to_string(filePort); }
    std::string webHost() const { return "127.0.0.1:" + std::to_string(webPort); }
    eng::Value ports;  // the whole line it printed (with its "settings" record)

    // A control request on the web server, e.g. control("tcp?fault=kick"); the decoded reply,
    // or null when it did not answer within a few seconds.
    eng::Value control(const std::string& pathAndQuery, const std::string& postBody = {});
    // A blocking GET of any address (status and body), bounded by a few seconds.
    struct Fetched {
        bool completed = false;
        long status = 0;
        std::string body;
    };
    static Fetched fetch(const std::string& url);

    static std::string binary();

private:
    pid_t _pid = -1;
    int _out = -1;
    std::string _error;
};

}  // namespace testsupport
