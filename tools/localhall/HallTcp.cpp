/*
 * Runs the hall's TCP side on one thread, loop(), which polls the listening socket, a wake pipe
 * and the client connections. Received bytes go through a connection's FrameReader to handle(),
 * whose replies are appended to that connection's out buffer and written by the loop. Other
 * threads leave the connections alone: command() and push() set flags or queue work under _m and
 * wake the loop, and state() returns the snapshot the loop last stored. bind() has to succeed
 * before start(), and stop() joins the thread before it closes anything.
 */
#include "HallTcp.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include <google/protobuf/util/json_util.h>

#include "MessageIds.h"
#include "ProtoNet.pb.h"

namespace localhall {

namespace {
// Adds the flag to those already set. One thread serves all connections, so a blocking recv or
// send on one of them would stall the rest.
void nonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }
}  // namespace

HallTcp::HallTcp(Shared& shared) : _shared(shared) {}

HallTcp::~HallTcp() { stop(); }

// A failure returns -1 and leaves the descriptors opened so far in the members, where stop()
// closes them.
int HallTcp::bind(int port) {
    _listen = ::socket(AF_INET, SOCK_STREAM, 0);
    if (_listen < 0) return -1;
    int one = 1;
    ::setsockopt(_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    // Loopback, so just clients on this machine can connect.
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(_listen, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(_listen, 16) != 0) return -1;
    // With port 0 the system picks a free port; reading the address back gives the real number to
    // return.
    socklen_t len = sizeof a;
    ::getsockname(_listen, reinterpret_cast<sockaddr*>(&a), &len);
    nonBlocking(_listen);
    if (::pipe(_wake) != 0) return -1;
    // The loop empties the pipe by reading until read() fails, which on a blocking descriptor
    // would hang once the pipe is empty.
    nonBlocking(_wake[0]);
    return ntohs(a.sin_port);
}

void HallTcp::start() {
    // Set before the thread exists, since loop() leaves at once when it finds _running false.
    _running = true;
    _thread = std::thread([this] { loop(); });
}

void HallTcp::stop() {
    // The exchange lets one call alone do the wake and join. What follows can be repeated, as the
    // map is then empty and the descriptors are -1.
    if (_running.exchange(false)) {
        wake();
        if (_thread.joinable()) _thread.join();
    }
    // The loop has ended by now, so its connections can be touched from this thread without a
    // lock.
    for (auto& [fd, c] : _conns) ::close(fd);
    _conns.clear();
    for (int* fd : {&_listen, &_wake[0], &_wake[1]}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
}

void HallTcp::wake() {
    if (_wake[1] >= 0) {
        char b = 1;
        // The result is ignored because the byte is just a hint: poll times out after at most 200
        // ms and the loop then finds the work anyway.
        [[maybe_unused]] auto n = ::write(_wake[1], &b, 1);
    }
}

// Two kinds of fault pass here. The modes set a flag that lasts until the opposite word arrives,
// such as "pieces" and "whole"; kick, close, hostile and huge are queued and happen once, on the
// connections open when the loop takes them up.
bool HallTcp::command(const std::string& fault) {
    std::lock_guard l(_m);
    if (fault == "noheartbeat") _noHeartbeat = true;
    else if (fault == "heartbeat") _noHeartbeat = false;
    else if (fault == "pieces") _pieces = true;
    else if (fault == "whole") _pieces = false;
    else if (fault == "silent") _silent = true;
    else if (fault == "greet") _silent = false;
    else if (fault == "kick" || fault == "close" || fault == "hostile" || fault == "huge")
        _pending.push_back({fault, {}});
    else return false;
    wake();
    return true;
}

std::string HallTcp::push(const std::string& message, const std::string& json) {
    // 0 marks a name missing from kMessages, so it cannot serve as a real id here.
    std::uint32_t id = 0;
    for (const auto& n : ids::kMessages)
        if (message == n.message) id = n.id;
    if (id == 0) return "no message id for " + message;
    // Looks the type up by name among the message classes compiled into the program, so a new
    // message needs no code here beyond its entry in kMessages.
    const auto* d = google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName("ProtoNet." + message);
    if (!d) return "no message ProtoNet." + message;
    std::unique_ptr<google::protobuf::Message> m(
        google::protobuf::MessageFactory::generated_factory()->GetPrototype(d)->New());
    // Parsed on the caller's thread, so a bad message is reported to the caller and nothing is
    // queued. Empty text counts as {}, a message with no field set.
    auto st = google::protobuf::util::JsonStringToMessage(json.empty() ? "{}" : json, m.get());
    if (!st.ok()) return "bad JSON for " + message + ": " + st.ToString();
    std::lock_guard l(_m);
    _pending.push_back({"push", {id, m->SerializeAsString()}});
    wake();
    return {};
}

Json HallTcp::state() const {
    std::lock_guard l(_m);
    // The connection list dates from the end of the loop's last pass and is an empty object before
    // the first; the three flags are current.
    Json s = _state;
    s["noHeartbeat"] = _noHeartbeat;
    s["pieces"] = _pieces;
    s["silent"] = _silent;
    return s;
}

// Just appends; the bytes leave in loop(), which may need several passes for them.
void HallTcp::send(Conn& c, std::uint32_t id, const std::string& body) { c.out += encodeFrame(id, body); }

void HallTcp::applyPending() {
    decltype(_pending) work;
    {
        std::lock_guard l(_m);
        // Taking the whole queue in one swap keeps the lock short, so command() and push() do not
        // wait while frames are built and logged.
        work.swap(_pending);
    }
    for (auto& [what, frame] : work) {
        // Work reaches the connections open at this moment. With none open it is dropped, not kept
        // for a later client.
        for (auto& [fd, c] : _conns) {
            if (what == "push") {
                send(c, frame.first, frame.second);
            } else if (what == "kick") {
                ProtoNet::ResNotifyBeKickOut k;
                k.set_msg("您的账号在别处登录");
                send(c, ids::RES_NOTIFY_BE_KICK_OUT, k.SerializeAsString());
            } else if (what == "close") {
                // Unsent replies are thrown away, so the loop finds an empty buffer and closes the
                // connection in this same pass, unless later work in the batch adds bytes that
                // have to go out first.
                c.out.clear();
                c.closeAfterSend = true;
            } else if (what == "hostile") {
                c.out += rawHeader(ids::RES_NOTIFY_ALERT, 4);
            } else if (what == "huge") {
                // 0xFFFFFFF0 is 4294967280, 16 short of 4 GiB; no body is added behind the header.
                c.out += rawHeader(ids::RES_NOTIFY_ALERT, 0xFFFFFFF0u);
            }
        }
        _shared.log("tcp fault " + what + " on " + std::to_string(_conns.size()) + " connection(s)");
    }
}

void HallTcp::acceptOne() {
    // Takes one client per pass. Others stay in the backlog, where poll reports them again at
    // once. The listening socket does not block, so a client that has gone meanwhile cannot hang
    // the loop.
    int fd = ::accept(_listen, nullptr, nullptr);
    if (fd < 0) return;
    nonBlocking(fd);
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    Conn& c = _conns[fd];
    c.fd = fd;
    bool silent;
    {
        std::lock_guard l(_m);
        // Read once, when the client connects: "silent" withholds the greeting from new
        // connections and changes nothing for those already open.
        silent = _silent;
    }
    _shared.record("tcp", "connect");
    if (!silent) {
        ProtoNet::ResConnectCreat hello;
        hello.set_heartbearttime(_shared.options().heartbeatMs);
        send(c, ids::RES_CONNECT_CREATE, hello.SerializeAsString());
    }
}

// Runs on the loop thread and may throw, for instance on data of an unexpected type; loop()
// catches that and keeps the connection.
void HallTcp::handle(Conn& c, const Frame& f) {
    bool noHeartbeat;
    {
        std::lock_guard l(_m);
        noHeartbeat = _noHeartbeat;
    }
    switch (f.id) {
        case ids::REQ_HEART_BEAT:
            // Counted even when the answer is withheld, so a test can see in state() that the
            // client still sends them.
            ++c.heartbeats;
            if (!noHeartbeat) send(c, ids::RES_HEART_BEAT, {});
            return;
        case ids::REQ_GATE_LOGIN: {
            ProtoNet::ReqGateLogin req;
            ProtoNet::ResGateLogin res;
            auto* r = res.mutable_result();
            // The checks run from parsing through environment to ticket, and the first that fails
            // sets the code. A refused login does not close the connection, and it leaves an
            // earlier successful login on it in force.
            if (!req.ParseFromString(f.body)) {
                r->set_success(false);
                r->set_code(400);
                r->set_msg("登录消息无法解析");
            } else if (req.evironment() != "product") {
                r->set_success(false);
                r->set_code(403);
                r->set_msg("服务器环境不符");
            } else if (!_shared.ticketValid(req.playerid(), req.ticket())) {
                r->set_success(false);
                r->set_code(401);
                r->set_msg("登录验证失败，请重新登录");
            } else {
                r->set_success(true);
                r->set_code(200);
                c.loggedIn = true;
                c.playerId = req.playerid();
            }
            _shared.record("tcp", "REQ_GATE_LOGIN", {{"playerId", req.playerid()}, {"success", r->success()}});
            send(c, ids::RES_GATE_LOGIN, res.SerializeAsString());
            return;
        }
        case ids::REQ_GET_ACCOUNTINFO: {
            ProtoNet::ReqGetAccountInfo req;
            ProtoNet::ResGetAccountInfo res;
            req.ParseFromString(f.body);
            // Without a login no account is looked up, and the null value leads to the 404 branch
            // below, where the message tells the two cases apart. A request that names no player
            // gets the account this connection logged in with.
            Json a = c.loggedIn ? _shared.account(req.has_playerid() ? req.playerid() : c.playerId) : Json();
            _shared.record("tcp", "REQ_GET_ACCOUNTINFO", {{"playerId", req.playerid()}});
            if (!a.is_object() || !a.contains("accountInfo")) {
                res.mutable_result()->set_success(false);
                res.mutable_result()->set_code(404);
                res.set_msg(c.loggedIn ? "没有这个玩家" : "请先登录");
            } else {
                // The account file holds the message in protobuf's JSON form; text that does not
                // fit the message type gives code 500.
                auto st = google::protobuf::util::JsonStringToMessage(a["accountInfo"].dump(),
                                                                      res.mutable_accountinfo());
                res.mutable_result()->set_success(st.ok());
                res.mutable_result()->set_code(st.ok() ? 200 : 500);
                if (!st.ok()) res.set_msg("账号数据有误");
            }
            send(c, ids::RES_GET_ACCOUNTINFO, res.SerializeAsString());
            return;
        }
        default: {
            const char* name = "unknown";
            // Stays null for an id not in kMessages; such a frame is recorded and logged but not
            // decoded or answered.
            const char* message = nullptr;
            for (const auto& n : ids::kMessages)
                if (n.id == f.id) {
                    name = n.idName;
                    message = n.message;
                }
            // The request's own fields beside its id, for tests that check what the client sent.
            Json fields = message ? decodedRequest(message, f.body) : Json::object();
            // Set after decoding, so these two replace request fields that happen to be called id
            // or bytes.
            fields["id"] = f.id;
            fields["bytes"] = f.body.size();
            _shared.record("tcp", name, std::move(fields));
            if (!message || !replyFromData(c, message, f.body))
                _shared.log(std::string("tcp: ") + name + " received, not served by the stand-in");
        }
    }
}

// Any failure, be it an unknown type, a body that does not parse or a failed conversion, gives an
// empty object, so callers can add or look up keys without a check.
Json HallTcp::decodedRequest(const std::string& request, const std::string& body) {
    Json asked = Json::object();
    if (const auto* d = google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName("ProtoNet." +
                                                                                                  request)) {
        std::unique_ptr<google::protobuf::Message> m(
            google::protobuf::MessageFactory::generated_factory()->GetPrototype(d)->New());
        std::string json;
        google::protobuf::util::JsonPrintOptions opts;
        // Keeps the field names as the .proto file spells them instead of lowerCamelCase; the
        // "when" keys of the data files have to use the same spelling.
        opts.preserve_proto_field_names = true;
        if (m->ParseFromString(body) && google::protobuf::util::MessageToJsonString(*m, &json, opts).ok())
            asked = Json::parse(json, nullptr, false);
    }
    return asked.is_object() ? asked : Json::object();
}

bool HallTcp::replyFromData(Conn& c, const std::string& request, const std::string& body) {
    // data/hall/tcp/<Request>.json: a list of {"when": {field: value...}, "reply": "ResX", "body": {...}};
    // the first entry whose fields all equal the request's gets its reply sent.
    const std::string text = _shared.readData("hall/tcp/" + request + ".json");
    // No data for this request is an ordinary case: nothing is logged here, and handle() notes
    // that the request was not served.
    if (text.empty()) return false;
    auto rules = Json::parse(text, nullptr, false);
    if (rules.is_discarded() || !rules.is_array()) {
        _shared.log("tcp: hall/tcp/" + request + ".json is not a JSON list");
        return false;
    }
    const Json asked = decodedRequest(request, body);
    for (const auto& rule : rules) {
        if (!rule.is_object()) continue;
        bool match = true;
        // A rule without "when" has no condition and matches every request, so it belongs at the
        // end of the list as the fallback.
        const Json when = rule.value("when", Json::object());
        if (!when.is_object()) continue;
        for (const auto& [k, v] : when.items()) {
            // JSON mapping writes 64-bit integers as texts; compare both forms.
            const Json got = asked.contains(k) ? asked[k] : Json();
            // A 64-bit field of 12345 arrives as the text "12345"; a rule with the number 12345
            // matches because its dump() is the same text. A field absent from the request counts
            // as null.
            match = match && (got == v || (got.is_string() && v.is_number() && got.get<std::string>() == v.dump()));
        }
        if (!match) continue;
        const std::string reply = rule.value("reply", "");
        std::uint32_t id = 0;
        for (const auto& n : ids::kMessages)
            if (reply == n.message) id = n.id;
        const auto* d = google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName("ProtoNet." + reply);
        // A matching rule that cannot be sent ends the search; later rules are not tried in its
        // place.
        if (id == 0 || !d) {
            _shared.log("tcp: unknown reply " + reply + " in hall/tcp/" + request + ".json");
            return false;
        }
        std::unique_ptr<google::protobuf::Message> out(
            google::protobuf::MessageFactory::generated_factory()->GetPrototype(d)->New());
        if (!google::protobuf::util::JsonStringToMessage(rule.value("body", Json::object()).dump(), out.get()).ok()) {
            _shared.log("tcp: bad body for " + reply + " in hall/tcp/" + request + ".json");
            return false;
        }
        send(c, id, out->SerializeAsString());
        return true;
    }
    return false;
}

void HallTcp::loop() {
    std::vector<pollfd> fds;
    while (_running) {
        // Done before the poll list is built, so that frames queued here already ask for POLLOUT
        // in this pass.
        applyPending();
        bool pieces;
        {
            std::lock_guard l(_m);
            pieces = _pieces;
        }
        fds.clear();
        // The listening socket is entry 0 and the wake pipe entry 1; the code below relies on this
        // and on clients starting at entry 2.
        fds.push_back({_listen, POLLIN, 0});
        fds.push_back({_wake[0], POLLIN, 0});
        bool pendingOut = false;
        for (auto& [fd, c] : _conns) {
            short ev = POLLIN;
            // An idle socket is nearly always writable, so asking for POLLOUT without need would
            // make poll return at once and the loop spin.
            if (!c.out.empty() || c.closeAfterSend) ev |= POLLOUT;
            pendingOut |= !c.out.empty();
            fds.push_back({fd, ev, 0});
        }
        // In pieces mode a frame goes out a few bytes every few milliseconds.
        ::poll(fds.data(), fds.size(), pieces && pendingOut ? 4 : 200);
        if (fds[1].revents & POLLIN) {
            char buf[64];
            while (::read(_wake[0], buf, sizeof buf) > 0) {}
        }
        // A client accepted here is in _conns but not yet in fds, so its greeting goes out on the
        // next pass.
        if (fds[0].revents & POLLIN) acceptOne();
        std::vector<int> dead;
        for (std::size_t i = 2; i < fds.size(); ++i) {
            auto it = _conns.find(fds[i].fd);
            if (it == _conns.end()) continue;
            Conn& c = it->second;
            // Hang-ups and errors also go to recv, which returns what is still buffered first and
            // then reports the end or the error.
            if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                char buf[65536];
                ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
                // 0 means the peer closed its side. The three errno values mean no data for now,
                // so the connection stays.
                if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                    dead.push_back(c.fd);
                    continue;
                }
                if (n > 0) c.reader.feed(std::string_view(buf, static_cast<std::size_t>(n)));
                // One read can hold several frames or part of one; the loop takes the complete
                // ones, and the reader keeps its state for the next read.
                while (auto f = c.reader.next()) {
                    // A broken data file must not take the whole peer down.
                    try {
                        handle(c, *f);
                    } catch (const std::exception& e) {
                        _shared.log(std::string("tcp: request not served: ") + e.what());
                    }
                }
                // Tested after the loop above, so frames completed ahead of the bad length are
                // still handled, though replies not yet written are lost with the connection.
                if (c.reader.broken()) {
                    _shared.log("tcp: a client sent a frame length out of range; closing it");
                    dead.push_back(c.fd);
                    continue;
                }
            }
            if (!c.out.empty()) {
                // In pieces mode a 10-byte buffer leaves in four sends of 3, 3, 3 and 1 bytes,
                // which makes the client put frames together from fragments.
                const std::size_t chunk = pieces ? 3 : c.out.size();
                // MSG_NOSIGNAL turns a write to a closed peer into an error code; without it
                // SIGPIPE would by default end the process.
                ssize_t n = ::send(c.fd, c.out.data(), std::min(chunk, c.out.size()), MSG_NOSIGNAL);
                // send may take fewer bytes than offered, so just the accepted ones are removed
                // and the rest waits for the next pass.
                if (n > 0) c.out.erase(0, static_cast<std::size_t>(n));
                else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) dead.push_back(c.fd);
            }
            if (c.closeAfterSend && c.out.empty()) dead.push_back(c.fd);
        }
        for (int fd : dead) {
            if (_conns.erase(fd)) {
                ::close(fd);
                _shared.record("tcp", "disconnect");
            }
        }
        // Built without the lock, as _conns belongs to this thread, and then moved into _state
        // under it for state() to copy.
        Json st = {{"connections", _conns.size()}};
        Json list = Json::array();
        for (const auto& [fd, c] : _conns)
            list.push_back({{"loggedIn", c.loggedIn}, {"playerId", c.playerId}, {"heartbeats", c.heartbeats}});
        st["clients"] = list;
        std::lock_guard l(_m);
        _state = std::move(st);
    }
}

}  // namespace localhall
