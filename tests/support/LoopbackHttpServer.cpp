/*
 * Runs an httplib server on a listening thread and answers from a route table that the test may
 * change meanwhile. One handler takes every GET and POST: it records the request, waits if the
 * path is hung, then looks up the reply. _mutex guards the tables and _stopping, and _changed
 * wakes the waiting handlers on a release or a stop.
 */
#include "tests/support/LoopbackHttpServer.h"

#include <httplib.h>

namespace testsupport {

LoopbackHttpServer::LoopbackHttpServer() : _server(std::make_unique<httplib::Server>()) {
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
        Seen s;
        s.method = req.method;
        s.path = req.path;
        auto q = req.target.find('?');
        if (q != std::string::npos) s.query = req.target.substr(q + 1);
        s.body = req.body;
        s.contentType = req.get_header_value("Content-Type");
        std::unique_lock lock(_mutex);
        _seen.push_back(s);
        if (_hung.count(req.path)) {
            ++_waiting[req.path];
            _changed.notify_all();
            // The wait gives up the mutex, so other requests and the test's own calls go on. The
            // route is looked up only afterwards, so a serve() made meanwhile decides the answer.
            _changed.wait(lock, [&] { return _stopping || !_hung.count(req.path); });
            --_waiting[req.path];
            if (_stopping) return;
        }
        auto it = _routes.find(req.path);
        if (it == _routes.end()) {
            res.status = 404;
            res.set_content("not found", "text/plain");
            return;
        }
        res.status = it->second.status;
        res.set_content(it->second.body, it->second.contentType.c_str());
    };
    _server->Get(".*", handler);
    _server->Post(".*", handler);
    _port = _server->bind_to_any_port("127.0.0.1");
    // The port is bound before the thread starts, so url() is valid as soon as the constructor
    // returns.
    if (_port > 0) _thread = std::thread([this] { _server->listen_after_bind(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    {
        // Hung handlers must be let go before the join: the listening thread ends only after its
        // running handlers have.
        std::lock_guard lock(_mutex);
        _stopping = true;
        _changed.notify_all();
    }
    _server->stop();
    if (_thread.joinable()) _thread.join();
}

std::string LoopbackHttpServer::url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(_port) + std::string(path);
}

void LoopbackHttpServer::serve(const std::string& path, Reply reply) {
    std::lock_guard lock(_mutex);
    _routes[path] = std::move(reply);
}

void LoopbackHttpServer::hang(const std::string& path) { hang(path, Reply{}); }

void LoopbackHttpServer::hang(const std::string& path, Reply reply) {
    std::lock_guard lock(_mutex);
    _routes[path] = std::move(reply);
    _hung.insert(path);
}

void LoopbackHttpServer::release(const std::string& path) {
    std::lock_guard lock(_mutex);
    _hung.erase(path);
    _changed.notify_all();
}

int LoopbackHttpServer::waiting(const std::string& path) const {
    std::lock_guard lock(_mutex);
    auto it = _waiting.find(path);
    return it == _waiting.end() ? 0 : it->second;
}

std::vector<LoopbackHttpServer::Seen> LoopbackHttpServer::seen() const {
    std::lock_guard lock(_mutex);
    return _seen;
}

}  // namespace testsupport
