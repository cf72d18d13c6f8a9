/*
 * Keeps the state that the peers read and change from their own threads: reply and fault modes,
 * issued logins and the request log, all under one mutex. Getters return copies, so a caller holds
 * no reference into a map after the lock is released. Data set files are read from disk on each
 * call and need no lock, because the options are not changed after construction.
 */
#include "Shared.h"

#include <fstream>
#include <iostream>
#include <sstream>

namespace localhall {

Shared::Shared(Options options) : _options(std::move(options)) {}

std::string Shared::readData(const std::string& relative) const {
    // Binary mode hands the bytes on unchanged. An empty file and an absent one both give "".
    std::ifstream in(_options.dataDir + "/" + relative, std::ios::binary);
    if (!in) return {};
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

Json Shared::accounts() const {
    // With exceptions turned off, bad JSON yields a discarded value instead of a throw. A missing
    // file reads as "", which is also invalid, so both cases end as an empty object.
    auto j = Json::parse(readData("hall/accounts.json"), nullptr, false);
    return j.is_discarded() ? Json::object() : j;
}

Json Shared::account(const std::string& playerId) const {
    // value() returns its own copy of the list, so the loop does not depend on the temporary from
    // accounts(). An entry without a playerId compares as "".
    for (const auto& a : accounts().value("accounts", Json::array()))
        if (a.value("playerId", "") == playerId) return a;
    return nullptr;
}

void Shared::setWebReply(const std::string& endpoint, const std::string& mode) {
    std::lock_guard l(_m);
    // "ok" removes the entry rather than storing it, so the endpoint falls back to "*" if that is
    // set; it does not exempt the endpoint from it.
    if (mode == "ok") _webReply.erase(endpoint);
    else _webReply[endpoint] = mode;
}

std::string Shared::webReply(const std::string& endpoint) const {
    std::lock_guard l(_m);
    // An endpoint's own mode wins over "*".
    if (auto it = _webReply.find(endpoint); it != _webReply.end()) return it->second;
    if (auto it = _webReply.find("*"); it != _webReply.end()) return it->second;
    return "ok";
}

void Shared::setFileDamage(const std::string& path, const std::string& kind) {
    std::lock_guard l(_m);
    if (kind.empty() || kind == "none") _fileDamage.erase(path);
    else _fileDamage[path] = kind;
}

std::string Shared::fileDamage(const std::string& path) const {
    std::lock_guard l(_m);
    auto it = _fileDamage.find(path);
    return it == _fileDamage.end() ? std::string() : it->second;
}

void Shared::setUpdateState(const std::string& state) {
    std::lock_guard l(_m);
    // "normal" is stored as "", so updateState() returns "" for both normal and never set.
    _updateState = state == "normal" ? "" : state;
}

std::string Shared::updateState() const {
    std::lock_guard l(_m);
    return _updateState;
}

void Shared::setFileOption(const std::string& key, const std::string& value) {
    std::lock_guard l(_m);
    if (value.empty()) _fileOptions.erase(key);
    else _fileOptions[key] = value;
}

std::string Shared::fileOption(const std::string& key) const {
    std::lock_guard l(_m);
    auto it = _fileOptions.find(key);
    return it == _fileOptions.end() ? std::string() : it->second;
}

// Also empties the request log, but keeps issued logins and the counter, so players who are logged
// in stay valid.
void Shared::resetModes() {
    std::lock_guard l(_m);
    _webReply.clear();
    _fileDamage.clear();
    _updateState.clear();
    _fileOptions.clear();
    _requests = Json::array();
}

std::pair<std::string, std::string> Shared::issue(const std::string& playerId) {
    std::lock_guard l(_m);
    // One counter serves all players, so no pair repeats within a run: player 7 gets "ticket-7-1",
    // player 8 then "ticket-8-2", and a second login of 7 gives "ticket-7-3" and replaces the
    // first pair.
    ++_issueCount;
    auto& e = _issued[playerId];
    e = {"token-" + playerId + "-" + std::to_string(_issueCount),
         "ticket-" + playerId + "-" + std::to_string(_issueCount)};
    return e;
}

bool Shared::ticketValid(const std::string& playerId, const std::string& ticket) const {
    std::lock_guard l(_m);
    auto it = _issued.find(playerId);
    // A ticket is not used up by the check; it holds until the player's next issue().
    return it != _issued.end() && it->second.second == ticket;
}

bool Shared::tokenValid(const std::string& playerId, const std::string& token) const {
    {
        // The lock covers only the map lookup and is released before the account file is read.
        std::lock_guard l(_m);
        auto it = _issued.find(playerId);
        if (it != _issued.end() && it->second.first == token) return true;
    }
    // A token kept in the data set stays valid across restarts (a cached login from an earlier run).
    auto a = account(playerId);
    // An account without a token yields "", so the last test keeps an empty token from matching
    // it.
    return a.is_object() && a.value("token", "") == token && !token.empty();
}

void Shared::record(const std::string& peer, const std::string& path, Json query) {
    std::lock_guard l(_m);
    _requests.push_back({{"peer", peer}, {"path", path}, {"query", std::move(query)}});
}

Json Shared::requests() const {
    std::lock_guard l(_m);
    return _requests;
}

void Shared::log(const std::string& line) const {
    if (!_options.quiet) std::cerr << "localhall: " << line << std::endl;
}

}  // namespace localhall
