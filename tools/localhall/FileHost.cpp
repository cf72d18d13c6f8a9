#include "FileHost.h"

#include <fstream>
#include <memory>

namespace localhall {
namespace {

// Paths below the update root as the client asks for them; anything else is not served.
bool plainPath(const std::string& p) {
    if (p.empty() || p.front() == '/' || p.find('\\') != std::string::npos) return false;
    std::size_t start = 0;
    while (start <= p.size()) {
        auto slash = p.find('/', start);
        auto seg = p.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (seg.empty() || seg == "." || seg == "..") return false;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return true;
}

}  // namespace

FileHost::FileHost(Shared& shared) : _shared(shared) {
    // Small replies back to back on one connection: without this each waits for a delayed ACK.
    _server.set_tcp_nodelay(true);
    // Like an object-storage host: one connection carries a whole update.
    _server.set_keep_alive_max_count(1000);
    _server.Get(R"(/qorlv/v2/HallUrlList(\.[A-Za-z0-9]+)?)",
                [this](const httplib::Request& req, httplib::Response& res) {
                    _shared.record("file", req.path);
                    if (req.matches[1].str() != _shared.options().extension) {
                        res.status = 404;
                        return;
                    }
                    std::string body = _shared.readData("filehost/HallUrlList.txt");
                    const std::string mark = "${HALL_WEB}";
                    const std::string host = "127.0.0.1:" + std::to_string(_shared.ports.web);
                    for (auto p = body.find(mark); p != std::string::npos; p = body.find(mark, p + host.size()))
                        body.replace(p, mark.size(), host);
                    res.set_content(body, "text/plain");
                });
    _server.Get(R"(/qorlv/v2/(android|ios)/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
        _shared.record("file", req.path);
        serveUpdateFile(req.matches[2].str(), res);
    });
}

FileHost::~FileHost() { stop(); }

int FileHost::bind(int port) {
    return port == 0 ? _server.bind_to_any_port("127.0.0.1") : (_server.bind_to_port("127.0.0.1", port) ? port : -1);
}

void FileHost::start() {
    _thread = std::thread([this] { _server.listen_after_bind(); });
}

void FileHost::stop() {
    _server.stop();
    if (_thread.joinable()) _thread.join();
}

void FileHost::serveUpdateFile(const std::string& rest, httplib::Response& res) {
    const std::string& ext = _shared.options().extension;
    std::string file;
    if (rest == "is_full_update" + ext) {
        const std::string state = _shared.updateState();
        file = "filehost/update/is_full_update" + (state.empty() ? "" : "." + state) + ".txt";
    } else if (rest == "version_list" + ext) {
        file = "filehost/update/version_list.txt";
    } else if (plainPath(rest) && (rest.starts_with("res/") || rest.starts_with("src/"))) {
        file = "filehost/update/" + rest;
    } else {
        res.status = 404;
        return;
    }
    if (!std::ifstream(_shared.options().dataDir + "/" + file)) {
        res.status = 404;
        return;
    }
    std::string body = _shared.readData(file);
    const std::string damage = _shared.fileDamage(rest);
    if (damage == "md5") {
        // Same length, one byte different: only the digest can tell.
        if (body.empty()) body = "x";
        else body.back() = static_cast<char>(body.back() ^ 0x20);
    } else if (damage == "missing") {
        res.status = 404;
        return;
    } else if (damage == "truncate") {
        // Announce the whole length, send half, then drop the connection.
        auto shared = std::make_shared<std::string>(std::move(body));
        const std::size_t total = shared->size() < 2 ? 2 : shared->size();
        res.set_content_provider(total, "application/octet-stream",
                                 [shared, total](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                     const std::size_t half = total / 2;
                                     if (offset < half) {
                                         std::string part = shared->substr(offset, half - offset);
                                         part.resize(half - offset, '\0');
                                         sink.write(part.data(), part.size());
                                         return true;
                                     }
                                     return false;
                                 });
        return;
    }
    res.set_content(body, "application/octet-stream");
}

}  // namespace localhall
