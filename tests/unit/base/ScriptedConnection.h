#pragma once
// A byte pipe the test drives: bytes "arrive" when the test delivers them, the connection
// takes at most `capacity` bytes per send, and errors come when the test says so.
#include <memory>
#include <string>

#include "client/base/SocketBase.h"

struct ScriptedPipe {
    std::string inbox;                         // arrived, not yet read
    std::string sent;                          // everything the client managed to send
    std::size_t capacity = std::string::npos;  // per send call
    std::string sendError;                     // non-empty: the next send fails with it
    std::string recvError;                     // non-empty: the next receive fails with it
    std::string ip;
    int port = 0;
    int connects = 0;
    bool closed = false;
};

class ScriptedConnection final : public SocketBase::Connection {
public:
    explicit ScriptedConnection(std::shared_ptr<ScriptedPipe> pipe) : _pipe(std::move(pipe)) {}
    eng::IoResult connect(std::string_view ip, std::uint16_t port) override {
        _pipe->ip = std::string(ip);
        _pipe->port = port;
        ++_pipe->connects;
        _pipe->closed = false;
        return {0, eng::IoStatus::WouldBlock, {}};
    }
    eng::IoResult send(std::string_view data) override {
        if (!_pipe->sendError.empty()) return {0, eng::IoStatus::Error, std::exchange(_pipe->sendError, {})};
        const std::size_t n = std::min(data.size(), _pipe->capacity);
        _pipe->sent.append(data.substr(0, n));
        return {n, n == data.size() ? eng::IoStatus::Ok : eng::IoStatus::WouldBlock, {}};
    }
    eng::IoResult receive(std::size_t maxBytes, std::string& into) override {
        if (!_pipe->recvError.empty()) return {0, eng::IoStatus::Error, std::exchange(_pipe->recvError, {})};
        const std::size_t n = std::min(maxBytes, _pipe->inbox.size());
        into.append(_pipe->inbox, 0, n);
        _pipe->inbox.erase(0, n);
        return {n, n == maxBytes ? eng::IoStatus::Ok : eng::IoStatus::WouldBlock, {}};
    }
    void close() override { _pipe->closed = true; }

private:
    std::shared_ptr<ScriptedPipe> _pipe;
};

// Installs the scripted pipe as the transport of every SocketBase for the test's lifetime.
struct ScriptedTransportScope {
    std::shared_ptr<ScriptedPipe> pipe = std::make_shared<ScriptedPipe>();
    ScriptedTransportScope() {
        auto p = pipe;
        SocketBase::setTransportFactory([p] { return std::make_unique<ScriptedConnection>(p); });
    }
    ~ScriptedTransportScope() { SocketBase::setTransportFactory(nullptr); }
};

#include <vector>

#include "client/cmd/CMD.h"
#include "client/rcs/Utils.h"
#include "engine/core/Director.h"
#include "engine/event/EventDispatcher.h"

// Every event the sockets publish on the "CUSTOM" channel, in order.
struct EventLog {
    struct Event {
        Command cmd;
        eng::Value value;
        std::string bytes;
        bool isBytes = false;
    };
    std::vector<Event> events;

    std::shared_ptr<eng::EventListenerCustom> listener;

    // Listens on the director that exists now (reset it first).
    EventLog() {
        listener = eng::Director::instance().getEventDispatcher().addCustomEventListener(
            std::string(CMD::CUSTOM), [this](eng::EventCustom* e) {
                if (auto* evt = Utils::utils::customEvtOf(e))
                    events.push_back({evt->_cmd, evt->_usedata.value(), std::string(evt->_usedata.bytes()),
                                      evt->_usedata.isBytes()});
            });
    }
    ~EventLog() {
        if (auto* d = eng::Director::peekInstance()) d->getEventDispatcher().removeEventListener(listener);
    }

    int count(const Command& cmd) const {
        int n = 0;
        for (auto& e : events) n += e.cmd == cmd ? 1 : 0;
        return n;
    }
};
