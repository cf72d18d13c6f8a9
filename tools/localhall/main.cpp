// localhall: starts the three stand-in peers on 127.0.0.1 and waits for SIGINT or SIGTERM.
//   localhall [--data DIR] [--ports-file FILE] [--file-port N] [--web-port N] [--tcp-port N]
//             [--heartbeat-ms N] [--ext .txt] [--tcp-fault F]... [--web-reply ENDPOINT=MODE]...
//             [--file-damage KIND:PATH]... [--update-state STATE] [--package DIR] [--quiet]
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

#include "FileHost.h"
#include "HallTcp.h"
#include "HallWeb.h"
#include "Shared.h"

using namespace localhall;

namespace {

// Returns 2 for a bad command line; failures to listen or to write the ports file return 1.
int usage(const std::string& why) {
    std::cerr << "localhall: " << why << "\n"
              << "usage: localhall [--data DIR] [--ports-file FILE] [--file-port N] [--web-port N] [--tcp-port N]\n"
                 "                 [--heartbeat-ms N] [--ext .txt] [--tcp-fault F] [--web-reply ENDPOINT=MODE]\n"
                 "                 [--file-damage KIND:PATH] [--update-state STATE] [--package DIR] [--quiet]\n";
    return 2;
}

// Accepts 0 to 65535 and leaves out untouched otherwise. *end must be the terminator, so "80x"
// fails, and 70000 fails on range.
bool port(const std::string& s, int& out) {
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (!end || *end || v < 0 || v > 65535) return false;
    out = static_cast<int>(v);
    return true;
}

// Written whole to a temporary file and renamed, so a reader never sees half of it.
bool writePorts(const std::string& path, const Json& j) {
    // The temporary file sits beside the target, so the rename stays within one file system.
    const std::string tmp = path + ".tmp";
    {
        // The inner block closes the stream, which flushes it, before the rename.
        std::ofstream out(tmp, std::ios::trunc);
        if (!(out << j.dump(2) << "\n")) return false;
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    return !ec;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    o.dataDir = LOCALHALL_DEFAULT_DATA;
    std::vector<std::string> tcpFaults, webReplies, fileDamages;
    std::string updateState;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument and moves i past it. If there is none, the condition fails and
        // the chain falls through to the usage error. A rejected number ends there too, which is
        // why the port branches are empty: port() has already stored the value.
        auto val = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--quiet") o.quiet = true;
        else if (a == "--data" && val(v)) o.dataDir = v;
        else if (a == "--ports-file" && val(v)) o.portsFile = v;
        else if (a == "--ext" && val(v)) o.extension = v;
        else if (a == "--file-port" && val(v) && port(v, o.wanted.file)) {
        } else if (a == "--web-port" && val(v) && port(v, o.wanted.web)) {
        } else if (a == "--tcp-port" && val(v) && port(v, o.wanted.tcp)) {
        } else if (a == "--heartbeat-ms" && val(v) && port(v, o.heartbeatMs) && o.heartbeatMs > 0) {
        } else if (a == "--tcp-fault" && val(v)) tcpFaults.push_back(v);
        else if (a == "--web-reply" && val(v) && v.find('=') != std::string::npos) webReplies.push_back(v);
        else if (a == "--file-damage" && val(v) && v.find(':') != std::string::npos) fileDamages.push_back(v);
        else if (a == "--update-state" && val(v)) updateState = v;
        else if (a == "--package" && val(v)) o.packageDir = v;
        else return usage("bad argument " + a);
    }
    if (!std::filesystem::is_directory(o.dataDir)) return usage("no data folder " + o.dataDir);
    // A package counts as built only when it has a res folder.
    if (!o.packageDir.empty() && !std::filesystem::is_directory(o.packageDir + "/res"))
        return usage("no built package in " + o.packageDir);

    // Block the stop signals before any thread starts, so only sigwait below sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Threads started later inherit this mask. A stop signal that arrives during startup stays
    // pending until sigwait takes it.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the client has closed would otherwise end the process; now the write
    // just fails.
    std::signal(SIGPIPE, SIG_IGN);

    // Declared first so it is destroyed last, since the peers are built on it. web also holds a
    // reference to tcp and so comes after it.
    Shared shared(o);
    HallTcp tcp(shared);
    FileHost files(shared);
    HallWeb web(shared, tcp);
    // All three are bound before any of them starts, so the real port numbers, including those
    // picked for 0, are known when the first request is served.
    shared.ports.file = files.bind(o.wanted.file);
    shared.ports.web = web.bind(o.wanted.web);
    shared.ports.tcp = tcp.bind(o.wanted.tcp);
    if (shared.ports.file <= 0 || shared.ports.web <= 0 || shared.ports.tcp <= 0) {
        std::cerr << "localhall: cannot listen on 127.0.0.1 (a port is taken?)\n";
        return 1;
    }
    // Faults and modes from the command line are applied before the peers start, so they already
    // hold for the first request.
    for (const auto& f : tcpFaults)
        if (!tcp.command(f)) return usage("unknown tcp fault " + f);
    // Splits at the first '=', so "test=a=b" sets endpoint "test" to mode "a=b".
    for (const auto& r : webReplies) shared.setWebReply(r.substr(0, r.find('=')), r.substr(r.find('=') + 1));
    // The kind comes first on the command line but second in the call. Only the first ':' splits,
    // so a path may contain more of them.
    for (const auto& d : fileDamages) shared.setFileDamage(d.substr(d.find(':') + 1), d.substr(0, d.find(':')));
    if (!updateState.empty()) shared.setUpdateState(updateState);

    files.start();
    web.start();
    tcp.start();

    const std::string host = "127.0.0.1";
    Json ports = {{"host", host},
                  {"file", shared.ports.file},
                  {"web", shared.ports.web},
                  {"tcp", shared.ports.tcp},
                  // Ready to lay over the client's settings.
                  {"settings",
                   {{"ossDomainNames", {host + ":" + std::to_string(shared.ports.file)}},
                    {"gameDomainNames", {host + ":" + std::to_string(shared.ports.web)}},
                    {"serverFileExtension", o.extension}}}};
    // The desktop test login and the Xianliao app id of the data set, so a client pointed here
    // logs in as the data set's first player.
    const Json accounts = shared.accounts();
    // Keys that are absent or not strings are left out of the settings instead of being written as
    // null.
    for (const char* key : {"testPassword", "XL_APPID"})
        if (accounts.contains(key) && accounts[key].is_string()) ports["settings"][key] = accounts[key];
    // One line, flushed at once, so a parent process reading a pipe gets it without waiting. The
    // log goes to stderr, so it does not mix with this. By now the peers have been started.
    std::cout << ports.dump() << std::endl;
    if (!o.portsFile.empty() && !writePorts(o.portsFile, ports)) {
        std::cerr << "localhall: cannot write " << o.portsFile << "\n";
        return 1;
    }
    shared.log("file host " + std::to_string(shared.ports.file) + ", hall web " + std::to_string(shared.ports.web) +
               ", hall tcp " + std::to_string(shared.ports.tcp));

    int sig = 0;
    // The main thread sleeps here while the peers serve from their own threads.
    sigwait(&stopSignals, &sig);
    shared.log("stopping");
    // web stops before tcp because it holds a reference to it.
    web.stop();
    files.stop();
    tcp.stop();
    // Removed at the end so that a later reader does not take up ports that are no longer served.
    // A file that is already gone is not an error.
    if (!o.portsFile.empty()) std::filesystem::remove(o.portsFile);
    return 0;
}
