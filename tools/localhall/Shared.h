#pragma once
// What the three peers share inside one localhall process: options, the data set, the fault
// modes that tests switch, the tickets handed out by the web login, and a log of requests.
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace localhall {

using Json = nlohmann::json;

struct Ports {
    int file = 0;
    int web = 0;
    int tcp = 0;
};

struct Options {
    std::string dataDir;
    std::string extension = ".txt";  // of the update server files
    int heartbeatMs = 10000;         // announced in the connection message
    Ports wanted;                    // 0: pick a free port
    std::string portsFile;
    bool quiet = false;
    std::string packageDir;  // --package: the file host publishes this built package
};

class Shared {
public:
    explicit Shared(Options options);

    const Options& options() const { return _options; }
    Ports ports;  // the bound ports, set before any peer serves

    // Data set files, read when asked so edits show without a restart. Empty when absent.
    std::string readData(const std::string& relative) const;
    Json accounts() const;                            // data/hall/accounts.json
    Json account(const std::string& playerId) const;  // one entry of it, null when unknown

    // Fault and reply modes.
    void setWebReply(const std::string& endpoint, const std::string& mode);
    std::string webReply(const std::string& endpoint) const;  // "ok" unless set ("*" = every endpoint)
    void setFileDamage(const std::string& path, const std::string& kind);
    std::string fileDamage(const std::string& path) const;  // "" when none
    void setUpdateState(const std::string& state);
    std::string updateState() const;
    // The file host's other modes by name (tree, manifest, delay; see FileHost.h). "" when unset.
    void setFileOption(const std::string& key, const std::string& value);
    std::string fileOption(const std::string& key) const;
    void resetModes();

    // Login tokens and gate tickets handed out by the web login.
    std::pair<std::string, std::string> issue(const std::string& playerId);  // token, ticket
    bool ticketValid(const std::string& playerId, const std::string& ticket) const;
    bool tokenValid(const std::string& playerId, const std::string& token) const;

    // What was asked, for tests: {"peer", "path", "query"} records, oldest first.
    void record(const std::string& peer, const std::string& path, Json query = Json::object());
    Json requests() const;

    void log(const std::string& line) const;

private:
    Options _options;
    mutable std::mutex _m;
    std::map<std::string, std::string> _webReply;
    std::map<std::string, std::string> _fileDamage;
    std::string _updateState;
    std::map<std::string, std::string> _fileOptions;
    std::map<std::string, std::pair<std::string, std::string>> _issued;  // playerId -> token, ticket
    int _issueCount = 0;
    Json _requests = Json::array();
};

}  // namespace localhall
