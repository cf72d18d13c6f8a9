#include "FileHost.h"

#include <openssl/evp.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace localhall {
namespace {

// Paths below the update root as the client asks for them; anything else is not served.
bool plainPath(const std::string& p) {
    // A backslash is a separator on Windows, so "a\..\b" would pass as one segment here and still
    // climb on disk.
    if (p.empty() || p.front() == '/' || p.find('\\') != std::string::npos) return false;
    std::size_t start = 0;
    // The bound includes p.size() so that a trailing slash is seen: for "res/" start becomes 4,
    // the segment is empty and the path is refused.
    while (start <= p.size()) {
        auto slash = p.find('/', start);
        auto seg = p.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (seg.empty() || seg == "." || seg == "..") return false;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return true;
}

// A file that cannot be opened reads as an empty string, just like an empty file, so a caller that
// must tell them apart checks first.
std::string readWhole(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string md5Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &len, EVP_md5(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned i = 0; i < len; ++i) {
        // High half first, in lower case: the byte 0x3f becomes "3f", and the 16 bytes of an MD5
        // become 32 characters.
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

// Every file below root/res and root/src, by its path relative to root.
void collect(const std::string& root, std::map<std::string, std::string>& into) {
    namespace fs = std::filesystem;
    for (const char* kind : {"res", "src"}) {
        std::error_code ec;
        // With an error code a missing folder does not throw; the loop is skipped and that kind
        // adds nothing.
        fs::recursive_directory_iterator it(fs::path(root) / kind, ec), end;
        for (; !ec && it != end; it.increment(ec)) {
            if (!it->is_regular_file()) continue;
            // generic_string gives forward slashes on every platform, so the keys compare equal to
            // request paths.
            const std::string rel = fs::relative(it->path(), root).generic_string();
            // The list is generated and answered separately, so a copy on disk stays out of it.
            // This is a prefix test: "src/version_list_old" would be left out too.
            if (rel.starts_with("src/version_list") || !plainPath(rel)) continue;
            // Assignment replaces an earlier entry, which lets a second call on the same map lay
            // one root over another.
            into[rel] = it->path().string();
        }
    }
}

// Digest and size come from one read, so a row agrees with itself. The rows are fixed here while
// published files are read again for each request, so those files must not change while the host
// runs.
std::string manifestOf(const std::map<std::string, std::string>& files, const std::string& extra = {}) {
    std::string res, src;
    for (const auto& [path, file] : files) {
        const std::string body = readWhole(file);
        const std::string row = "        [\"" + path + "\"] = {\"" + md5Hex(body) + "\", " +
                                std::to_string(body.size()) + "},\n";
        (path.starts_with("res/") ? res : src) += row;
    }
    return "return {\n    res = {\n" + res + extra + "    },\n    src = {\n" + src + "    },\n}\n";
}

}  // namespace

FileHost::FileHost(Shared& shared) : _shared(shared) {
    if (!_shared.options().packageDir.empty()) publish(_shared.options().packageDir);
    // Small replies back to back on one connection: without this each waits for a delayed ACK.
    _server.set_tcp_nodelay(true);
    // Like an object-storage host: one connection carries a whole update.
    _server.set_keep_alive_max_count(1000);
    _server.Get(R"(/qorlv/v2/HallUrlList(\.[A-Za-z0-9]+)?)",
                [this](const httplib::Request& req, httplib::Response& res) {
                    _shared.record("file", req.path);
                    if (!hold("HallUrlList")) {
                        res.status = 503;
                        return;
                    }
                    // When the optional group did not match, its text is empty, which passes only
                    // if the configured extension is empty as well.
                    if (req.matches[1].str() != _shared.options().extension) {
                        res.status = 404;
                        return;
                    }
                    std::string body = _shared.readData("filehost/HallUrlList.txt");
                    const std::string mark = "${HALL_WEB}";
                    const std::string host = "127.0.0.1:" + std::to_string(_shared.ports.web);
                    // The search resumes behind the inserted host, so new text is not scanned
                    // again. The web port is read per request and need not be known at
                    // construction.
                    for (auto p = body.find(mark); p != std::string::npos; p = body.find(mark, p + host.size()))
                        body.replace(p, mark.size(), host);
                    res.set_content(body, "text/plain");
                });
    _server.Get(R"(/qorlv/v2/(android|ios)/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
        _shared.record("file", req.path);
        serveUpdateFile(req.matches[2].str(), res);
    });
}

// Destroying a thread that is still joinable ends the process, and the handlers use this object,
// so the loop has to finish first.
FileHost::~FileHost() { stop(); }

// Port 0 lets the system choose a free port, which is returned.
int FileHost::bind(int port) {
    return port == 0 ? _server.bind_to_any_port("127.0.0.1") : (_server.bind_to_port("127.0.0.1", port) ? port : -1);
}

void FileHost::start() {
    _thread = std::thread([this] { _server.listen_after_bind(); });
}

// The flag goes first: a handler waiting in hold would otherwise keep the server from finishing,
// and the join would not return. A second call finds no joinable thread and does no harm.
void FileHost::stop() {
    _stopping = true;
    _server.stop();
    if (_thread.joinable()) _thread.join();
}

// The second tree starts as a copy of the first, and the overlay then replaces or adds paths. With
// 100 package files and an overlay of 3, one of them at an existing path, it holds 102.
void FileHost::publish(const std::string& packageDir) {
    collect(packageDir, _plain.files);
    _plain.manifest = manifestOf(_plain.files);
    _changed.files = _plain.files;
    collect(_shared.options().dataDir + "/filehost/published", _changed.files);
    _changed.manifest = manifestOf(_changed.files);
    _published = true;
    _shared.log("file host publishes " + std::to_string(_changed.files.size()) + " files of " + packageDir);
}

bool FileHost::hold(const std::string& rest) {
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    // Text that is not a number counts as 0, which means no delay.
    const long delayMs = std::atol(_shared.fileOption("delay").c_str());
    while (!_stopping) {
        // Asked anew about every 20 ms, so a stall can begin or be lifted during the wait. The
        // delay counts from arrival: with 100 ms set and a stall of 500 ms, the reply leaves once
        // the stall ends.
        const bool stalled = _shared.fileDamage(rest) == "stall";
        if (!stalled && clock::now() - start >= std::chrono::milliseconds(delayMs)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

void FileHost::serveUpdateFile(const std::string& rest, httplib::Response& res) {
    if (!hold(rest)) {
        res.status = 503;
        return;
    }
    const std::string& ext = _shared.options().extension;
    const Tree& tree = _shared.fileOption("tree") == "plain" ? _plain : _changed;
    std::string body;
    if (rest == "is_full_update" + ext) {
        const std::string state = _shared.updateState();
        // A state "x" selects is_full_update.x.txt, and no state selects is_full_update.txt.
        const std::string file = "filehost/update/is_full_update" + (state.empty() ? "" : "." + state) + ".txt";
        if (!std::ifstream(_shared.options().dataDir + "/" + file)) {
            res.status = 404;
            return;
        }
        body = _shared.readData(file);
    } else if (rest == "version_list" + ext) {
        body = _published ? tree.manifest : _shared.readData("filehost/update/version_list.txt");
        if (_shared.fileOption("manifest") == "hostile") {
            // One more entry, whose path leaves the folder it would be written to.
            const std::string row = "        [\"res/hall/../../../escaped.txt\"] = {\"" + md5Hex("escaped") +
                                    "\", 7},\n";
            const auto at = body.find("res = {");
            if (at != std::string::npos) body.insert(body.find('\n', at) + 1, row);
        }
    } else if (plainPath(rest) && (rest.starts_with("res/") || rest.starts_with("src/"))) {
        if (_published) {
            // The request path is only a key in the map and is not joined to a folder, so nothing
            // outside the collected files can be reached.
            auto it = tree.files.find(rest);
            if (it == tree.files.end()) {
                res.status = 404;
                return;
            }
            body = readWhole(it->second);
        } else {
            const std::string file = "filehost/update/" + rest;
            if (!std::ifstream(_shared.options().dataDir + "/" + file)) {
                res.status = 404;
                return;
            }
            body = _shared.readData(file);
        }
    } else {
        res.status = 404;
        return;
    }
    // Looked up after the body is chosen, so damage applies to the two list files as well as to
    // listed files.
    const std::string damage = _shared.fileDamage(rest);
    // Flipping 0x20 changes one bit, for example 'a' (0x61) to 'A' (0x41).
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
        // At least 2, so that half is at least 1 and some bytes go out even for an empty body. A
        // body of 7 announces 7 and sends 3.
        const std::size_t total = shared->size() < 2 ? 2 : shared->size();
        // The provider runs after this function has returned, so it shares ownership of the bytes.
        res.set_content_provider(total, "application/octet-stream",
                                 [shared, total](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                     const std::size_t half = total / 2;
                                     if (offset < half) {
                                         std::string part = shared->substr(offset, half - offset);
                                         part.resize(half - offset, '\0');
                                         sink.write(part.data(), part.size());
                                         return true;
                                     }
                                     // False tells the server to give up the reply, which closes
                                     // the connection short of the announced length.
                                     return false;
                                 });
        return;
    }
    res.set_content(body, "application/octet-stream");
}

}  // namespace localhall
