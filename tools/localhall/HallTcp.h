#pragma once
// The hall's TCP server: greets each connection with ResConnectCreat and its heartbeat period,
// answers heartbeats, the gate login and the account request, and ignores the rest (logged).
// Tests switch faults through command(): stop answering heartbeats, kick the player out, close
// the connections, send frames in pieces, send a hostile length, never greet, push a message.
#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "Frame.h"
#include "Shared.h"

namespace localhall {

class HallTcp {
public:
    explicit HallTcp(Shared& shared);
    ~HallTcp();
    int bind(int port);  // the bound port, or -1
    void start();
    void stop();

    // Thread-safe. fault: "noheartbeat", "heartbeat", "kick", "close", "pieces", "whole",
    // "hostile" (length 4), "huge" (length near 4 GiB), "silent", "greet". Returns false when unknown.
    bool command(const std::string& fault);
    // Encodes `json` as ProtoNet.<message> and sends it to every connection. Error text or "".
    std::string push(const std::string& message, const std::string& json);
    Json state() const;

private:
    struct Conn {
        int fd = -1;
        FrameReader reader;
        std::string out;
        std::string playerId;
        bool loggedIn = false;
        bool closeAfterSend = false;
        int heartbeats = 0;
    };
    void loop();
    void acceptOne();
    void handle(Conn& c, const Frame& f);
    void send(Conn& c, std::uint32_t id, const std::string& body);
    // The fields of a request message (64-bit integers as texts, as the JSON mapping writes them).
    static Json decodedRequest(const std::string& request, const std::string& body);
    bool replyFromData(Conn& c, const std::string& request, const std::string& body);
    void applyPending();
    void wake();

    Shared& _shared;
    int _listen = -1;
    int _wake[2] = {-1, -1};
    std::thread _thread;
    std::atomic<bool> _running{false};
    std::map<int, Conn> _conns;  // loop thread only

    mutable std::mutex _m;                                                               // guards what follows
    std::deque<std::pair<std::string, std::pair<std::uint32_t, std::string>>> _pending;  // fault, or "push" + frame
    bool _noHeartbeat = false;
    bool _pieces = false;
    bool _silent = false;
    Json _state = Json::object();
};

}  // namespace localhall
