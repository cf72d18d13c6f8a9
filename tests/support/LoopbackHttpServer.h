#pragma once
// A real HTTP server on 127.0.0.1 for tests, on a port it picks itself, serving on its own
// threads. Routes answer with a fixed reply; a hung route answers only when released (or never,
// until the server stops), for time-outs and out-of-order completion.
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace testsupport {

class LoopbackHttpServer {
public:
    struct Reply {
        int status = 200;
        std::string body;
        std::string contentType = "text/plain";
    };
    struct Seen {
        std::string method;
        std::string path;   // without query
        std::string query;  // the raw text after "?" ("" when none)
        std::string body;
        std::string contentType;
    };

    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int port() const { return _port; }
    bool running() const { return _port > 0; }
    // "http://127.0.0.1:<port>" + path
    std::string url(std::string_view path) const;

    // GET and POST of path answer this (unknown paths answer 404).
    void serve(const std::string& path, Reply reply);
    void serve(const std::string& path, int status, std::string body) { serve(path, Reply{status, std::move(body)}); }
    // Requests of path wait until release(path), then answer reply; unreleased ones never answer.
    void hang(const std::string& path);
    void hang(const std::string& path, Reply reply);
    void release(const std::string& path);
    // How many requests of path are waiting now.
    int waiting(const std::string& path) const;

    std::vector<Seen> seen() const;

private:
    std::unique_ptr<httplib::Server> _server;
    std::thread _thread;
    int _port = 0;
    mutable std::mutex _mutex;
    std::condition_variable _changed;
    std::map<std::string, Reply> _routes;
    std::set<std::string> _hung;
    std::map<std::string, int> _waiting;
    bool _stopping = false;
    std::vector<Seen> _seen;
};

}  // namespace testsupport
