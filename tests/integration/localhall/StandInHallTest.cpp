// The stand-in hall web and TCP servers, spoken to with the client's framing and codec.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "client/base/SocketBase.h"
#include "client/cmd/CMD.h"
#include "engine/platform/CurlHttpClient.h"
#include "engine/platform/ProtoCodec.h"
#include "engine/platform/TcpTransport.h"
#include "tests/support/LocalHall.h"
#include "tools/localhall/MessageIds.h"

using testsupport::LocalHall;

namespace {

// Built at the first call and shared by the tests of this file. If the descriptor file does not
// load, the failure is recorded in whichever test called first. The object is not deleted, so no
// destructor runs at exit.
eng::ProtoCodec& codec() {
    static eng::ProtoCodec* c = [] {
        auto* x = new eng::ProtoCodec();
        auto st = x->registerDescriptorFile(HALL_PACKAGE_DIR "/res/pb/ProtoNet.pb");
        EXPECT_TRUE(st.ok) << st.error;
        return x;
    }();
    return *c;
}

TEST(StandInIds, AgreeWithTheClientTableAndTheSchema) {
    // Each id is checked against two sources: the client's CMD table for the number and the loaded
    // schema for the message name.
    for (const auto& n : localhall::ids::kMessages) {
        std::optional<eng::Value> v;
        // Scans the whole table without stopping, so the last match counts. The group test leaves
        // out entries that share the name but do not belong to a message group. With no match v
        // stays empty and the assertion names the id.
        for (const auto& e : CMD::entries())
            if (e.name == n.idName && CMD::isMessageGroup(e.group)) v = e.value;
        ASSERT_TRUE(v) << n.idName;
        EXPECT_EQ(v->get<std::uint32_t>(), n.id) << n.idName;
        EXPECT_TRUE(codec().hasMessage(std::string("ProtoNet.") + n.message)) << n.message;
    }
}

// A client connection that reads frames with the client's own framing.
class Peer {
public:
    explicit Peer(int port) { _tcp.connect("127.0.0.1", static_cast<std::uint16_t>(port)); }

    // Returns true when the whole frame was taken within three seconds, and false on a failed send
    // or a timeout. After a false result part of the frame may already be on its way.
    bool send(std::uint32_t id, const std::string& body) {
        const std::string frame = socketframe::encode(id, body);
        std::size_t sent = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (sent < frame.size() && std::chrono::steady_clock::now() < deadline) {
            // A send may take fewer bytes than offered. If 12 of a 20-byte frame were taken, the
            // next turn offers the remaining 8.
            auto r = _tcp.send(std::string_view(frame).substr(sent));
            if (r.failed()) return false;
            sent += r.bytes;
            // Nothing more may fit at the moment, so the pause keeps the loop from spinning until
            // there is room.
            if (sent < frame.size()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return sent == frame.size();
    }

    // Waits (bounded) until n bytes are there; counts the reads that brought bytes.
    bool fill(std::size_t n) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        // n is the size the buffer should reach, not a number of further bytes. With 8 bytes held,
        // fill(20) waits for 12 more.
        while (_buf.size() < n) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            // Asks for the missing bytes and no more, so the start of a following frame is not
            // pulled in and next() finds one frame at the front of the buffer.
            auto r = _tcp.receive(n - _buf.size(), _buf);
            if (r.bytes > 0) ++reads;
            if (r.failed()) {
                // Tells a lost connection from a mere timeout, as fill() returns false for both.
                closed = true;
                return false;
            }
            if (_buf.size() < n) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // length is the number from the wire and counts the 8 header bytes as well. body stays empty
    // for a frame that is a header alone and for one whose length was refused.
    struct Frame {
        std::uint32_t id = 0;
        std::uint32_t length = 0;
        std::string body;
    };
    // Reads the header, then the rest once the length is known. Empty means a timeout or a failed
    // connection; after a timeout the bytes already read stay in the buffer, so a later call goes
    // on from them.
    std::optional<Frame> next() {
        if (!fill(8)) return std::nullopt;
        // The header is two 4-byte numbers, the id first and the length second.
        Frame f{socketframe::getU32(std::string_view(_buf).substr(0, 4)),
                socketframe::getU32(std::string_view(_buf).substr(4, 4)),
                {}};
        // Checked before the length is used. A length of 4 would make length - 8 wrap around to a
        // huge unsigned number, and a very large one would wait for bytes that do not come.
        // Dropping just the header leaves the buffer ready for the next frame.
        if (!socketframe::lengthOk(f.length)) {
            _buf.erase(0, 8);
            return f;  // the caller looks at the hostile length
        }
        // The header is still in the buffer and counts toward the length. For a length of 20 this
        // waits for 12 more bytes, the body is those 12, and then all 20 are removed.
        if (!fill(f.length)) return std::nullopt;
        f.body = _buf.substr(8, f.length - 8);
        _buf.erase(0, f.length);
        return f;
    }

    // Counts receives that brought bytes over the life of the connection, the greeting and the
    // login included.
    int reads = 0;
    bool closed = false;

private:
    eng::TcpTransport _tcp;
    std::string _buf;
};

// Adds the package prefix, so callers give the bare message name. An encoding error marks the test
// failed but still returns, as the function has a value to give.
std::string encode(const char* message, const eng::Value& v) {
    auto e = codec().encode(std::string("ProtoNet.") + message, v);
    EXPECT_TRUE(e.ok) << e.error;
    return e.bytes;
}

// Expects the body without its 8-byte header, as Peer::next() hands it out.
eng::Value decode(const char* message, const std::string& body) {
    auto d = codec().decode(std::string("ProtoNet.") + message, body);
    EXPECT_TRUE(d.ok) << d.error;
    return d.value;
}

// The server is shared by the suite and reset before each test. The heartbeat value given at the
// start is the one the greeting test expects back, so the two numbers must change together.
class StandInHall : public ::testing::Test {
protected:
    static void SetUpTestSuite() { hall = new LocalHall({"--heartbeat-ms", "1234"}); }
    static void TearDownTestSuite() {
        delete hall;
        hall = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(hall->started()) << hall->error();
        hall->control("reset");
    }

    // Parses without exceptions. A body that is not JSON becomes a null Value, which callers can
    // tell from a reply with is_object().
    eng::Value login(const std::string& query) {
        auto f = LocalHall::fetch("http://" + hall->webHost() + "/mirelan/i/appinterface/user-login?" + query);
        auto v = eng::Value::parse(f.body, nullptr, false);
        return v.is_discarded() ? eng::Value() : v;
    }

    // Connected, greeted and logged in at the gate.
    std::unique_ptr<Peer> loggedIn() {
        // The web login has to come first, because the gate accepts just a ticket that it handed
        // out.
        auto reply = login("type=3&name=-1&pwd=123456&appid=1");
        auto p = std::make_unique<Peer>(hall->tcpPort);
        // The greeting must be read before the login is sent. Left unread, it would be taken for
        // the login's reply.
        auto hello = p->next();
        EXPECT_TRUE(hello && hello->id == CMD::COMMON::RES_CONNECT_CREATE);
        p->send(CMD::GATE_SERVER::REQ_GATE_LOGIN, encode("ReqGateLogin", {{"playerId", reply["data"]["playerId"]},
                                                                          {"ticket", reply["data"]["gateServerTicket"]},
                                                                          {"evironment", "product"}}));
        auto res = p->next();
        EXPECT_TRUE(res && res->id == CMD::GATE_SERVER::RES_GATE_LOGIN);
        if (res) { EXPECT_EQ(decode("ResGateLogin", res->body)["result"]["success"], true); }
        return p;
    }

    static LocalHall* hall;
};

LocalHall* StandInHall::hall = nullptr;

TEST_F(StandInHall, LoginKindsProbeAndDomainTest) {
    // Each query goes with the outcome expected of it. Kinds 1, 2 and 3 appear with a right and a
    // wrong password or token, so a server that accepted everybody would fail here.
    const std::pair<std::string, bool> kinds[] = {
        {"type=0&name=wxcode&pwd=1&appid=wxapp", true},       {"type=1&name=13800000001&pwd=abc123&appid=1", true},
        {"type=1&name=13800000001&pwd=wrong&appid=1", false}, {"type=2&name=10001&pwd=saved-token-10001&appid=1", true},
        {"type=2&name=10001&pwd=forged&appid=1", false},      {"type=3&name=-1&pwd=123456&appid=1", true},
        {"type=3&name=-1&pwd=000000&appid=1", false},         {"type=5&name=xlcode&pwd=1&appid=xl", true},
    };
    for (const auto& [query, ok] : kinds) {
        auto r = login(query);
        ASSERT_TRUE(r.is_object()) << query;
        EXPECT_EQ(r["success"], ok) << query;
        // A refused login is checked for its success flag alone; the fields below belong to an
        // accepted one.
        if (!ok) continue;
        const auto& d = r["data"];
        EXPECT_TRUE(d["playerId"].is_string() && d["token"].is_string() && d["gateServerTicket"].is_string());
        ASSERT_TRUE(d["hall_list"].is_array());
        // The reply has to lead the client to this very server, so the ports are compared with
        // those it listens on.
        EXPECT_EQ(d["hall_list"][0]["tcpport"], hall->tcpPort);
        EXPECT_EQ(d["hall_list"][0]["webport"], hall->webPort);
    }
    // A token handed out by one login logs in by itself next time.
    auto first = login("type=1&name=13800000002&pwd=def456&appid=1");
    EXPECT_EQ(login("type=2&name=10002&pwd=" + first["data"]["token"].get<std::string>() + "&appid=1")["success"],
              true);

    EXPECT_EQ(LocalHall::fetch("http://" + hall->webHost() + "/mirelan/i/appinterface/user-login?type=4").status, 200);
    auto test = LocalHall::fetch("http://" + hall->webHost() + "/mirelan/i/appinterface/test");
    EXPECT_TRUE(eng::Value::parse(test.body).contains("content"));
}

TEST_F(StandInHall, FailureFormsAreChosenByTests) {
    const std::string url = "http://" + hall->webHost() +
                            "/mirelan/i/appinterface/user-login?type=3&name=-1&pwd=123456&appid=1";
    struct Form {
        const char* mode;
        long status;
        const char* body;  // "" for JSON checked below
    };
    const Form forms[] = {{"empty", 200, ""}, {"notjson", 200, "<html>not json</html>"}, {"status500", 500, "error"}};
    for (const auto& f : forms) {
        // Each call replaces the form set before it. The assertion on "ok" makes an unknown mode
        // fail here and not as a puzzling mismatch further down.
        ASSERT_EQ(hall->control(std::string("web?endpoint=user-login&reply=") + f.mode)["ok"], true);
        auto r = LocalHall::fetch(url);
        EXPECT_EQ(r.status, f.status) << f.mode;
        EXPECT_EQ(r.body, f.body) << f.mode;
    }
    hall->control("web?endpoint=user-login&reply=nosuccess");
    auto no = eng::Value::parse(LocalHall::fetch(url).body);
    EXPECT_EQ(no["success"], false);
    EXPECT_FALSE(no.contains("data"));
    hall->control("web?endpoint=user-login&reply=code201");
    // The code is text here. Comparing with the number 201 would fail, since a JSON string and a
    // JSON number are not equal.
    EXPECT_EQ(eng::Value::parse(LocalHall::fetch(url).body)["code"], "201");
    // The probe is its own endpoint: failing the login leaves the probe answering.
    EXPECT_EQ(LocalHall::fetch("http://" + hall->webHost() + "/mirelan/i/appinterface/user-login?type=4").status, 200);
    hall->control("reset");
    EXPECT_EQ(eng::Value::parse(LocalHall::fetch(url).body)["success"], true);
}

TEST_F(StandInHall, GreetingHeartbeatGateLoginAndAccount) {
    auto p = std::make_unique<Peer>(hall->tcpPort);
    auto hello = p->next();
    ASSERT_TRUE(hello);
    ASSERT_EQ(hello->id, CMD::COMMON::RES_CONNECT_CREATE);
    // The number given to the server on its command line in SetUpTestSuite.
    EXPECT_EQ(decode("ResConnectCreat", hello->body)["heartbeartTime"], 1234);

    ASSERT_TRUE(p->send(CMD::COMMON::REQ_HEART_BEAT, encode("ReqHeartBeat", eng::Value::object())));
    auto beat = p->next();
    ASSERT_TRUE(beat);
    EXPECT_EQ(beat->id, CMD::COMMON::RES_HEART_BEAT);
    // Eight is the header by itself, so the heartbeat reply carries no body.
    EXPECT_EQ(beat->length, 8u);

    // A ticket the web login did not hand out is refused.
    p->send(CMD::GATE_SERVER::REQ_GATE_LOGIN,
            encode("ReqGateLogin", {{"playerId", "10001"}, {"ticket", "made-up"}, {"evironment", "product"}}));
    auto refused = p->next();
    ASSERT_TRUE(refused);
    // The refusal comes as an ordinary login reply with success false, not as a closed connection.
    EXPECT_EQ(decode("ResGateLogin", refused->body)["result"]["success"], false);

    // A second connection with a real ticket; p stays open beside it.
    auto q = loggedIn();
    q->send(CMD::GATE_SERVER::REQ_GET_ACCOUNTINFO, encode("ReqGetAccountInfo", {{"playerId", "10001"}}));
    auto acc = q->next();
    ASSERT_TRUE(acc);
    ASSERT_EQ(acc->id, CMD::GATE_SERVER::RES_GET_ACCOUNTINFO);
    auto v = decode("ResGetAccountInfo", acc->body);
    EXPECT_EQ(v["result"]["success"], true);
    EXPECT_EQ(v["accountInfo"]["uid"], 10001);
    // Compares the whole object, so an extra or missing field fails as well as a wrong number.
    EXPECT_EQ(v["accountInfo"]["counts"][0], (eng::Value{{"type", 1001}, {"count", 52000}}));
    EXPECT_EQ(v["accountInfo"]["lastGameInfo"]["gameId"], 0);
}

TEST_F(StandInHall, FurtherRequestsAreAnsweredFromTheDataSet) {
    auto p = loggedIn();
    p->send(CMD::GATE_SERVER::REQ_GET_GAMEZONE_DETAIL,
            encode("ReqGetGameZoneDetail", {{"gameId", 8857}, {"roomType", 2}}));
    auto f = p->next();
    ASSERT_TRUE(f);
    ASSERT_EQ(f->id, CMD::GATE_SERVER::RES_GET_GAMEZONE_DETAIL);
    auto v = decode("ResGetGameZoneDetail", f->body);
    EXPECT_EQ(v["result"]["success"], true);
    EXPECT_EQ(v["timesInfos"].size(), 3u);
    EXPECT_EQ(v["logicDetails"][0]["safeIpAndPortDetails"][0]["evironment"], "product");

    // Game 1 is not one the server has details for. The request is still answered, with success
    // false, so a client is not left waiting.
    p->send(CMD::GATE_SERVER::REQ_GET_GAMEZONE_DETAIL,
            encode("ReqGetGameZoneDetail", {{"gameId", 1}, {"roomType", 2}}));
    f = p->next();
    ASSERT_TRUE(f);
    EXPECT_EQ(decode("ResGetGameZoneDetail", f->body)["result"]["success"], false);

    p->send(CMD::GATE_SERVER::REQ_JOIN_LOGIC_GAMEROOM, encode("ReqJoinLogicGameRoom", {{"roomId", 123456}}));
    f = p->next();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->id, CMD::GATE_SERVER::RES_JOIN_LOGIC_GAMEROOM);
}

TEST_F(StandInHall, FaultModes) {
    // No heartbeat replies: the next frame after a heartbeat is the account reply.
    {
        // The fault modes last until changed and SetUp does not run between the blocks. Each block
        // logs in on a connection of its own before it sets a fault, because loggedIn() relies on
        // the greeting and normal replies.
        auto p = loggedIn();
        ASSERT_EQ(hall->control("tcp?fault=noheartbeat")["ok"], true);
        // An empty body is valid here: a protobuf message with no fields set encodes to zero
        // bytes.
        p->send(CMD::COMMON::REQ_HEART_BEAT, "");
        // Sent second on purpose of the check: a heartbeat reply, if there were one, would arrive
        // ahead of the account reply and be the frame read next.
        p->send(CMD::GATE_SERVER::REQ_GET_ACCOUNTINFO, encode("ReqGetAccountInfo", {{"playerId", "10001"}}));
        auto f = p->next();
        ASSERT_TRUE(f);
        EXPECT_EQ(f->id, CMD::GATE_SERVER::RES_GET_ACCOUNTINFO);
        hall->control("tcp?fault=heartbeat");
    }
    // Kick-out notice.
    {
        auto p = loggedIn();
        // The notice is pushed to the open connection without any request from the client.
        hall->control("tcp?fault=kick");
        auto f = p->next();
        ASSERT_TRUE(f);
        EXPECT_EQ(f->id, CMD::COMMON::RES_NOTIFY_BE_KICK_OUT);
    }
    // A pushed message in pieces arrives over several reads, whole.
    {
        auto p = loggedIn();
        // Sets how the server writes; the push that follows is what gets written that way.
        hall->control("tcp?fault=pieces");
        auto pushed = hall->control("tcp/push?message=ResNotifyBroadPlatMarquee",
                                    R"({"msg":"本地跑马灯，分片发送","count":2})");
        ASSERT_EQ(pushed["ok"], true) << pushed.dump();
        auto f = p->next();
        ASSERT_TRUE(f);
        EXPECT_EQ(f->id, CMD::GATE_SERVER::RES_NOTIFY_BROAD_PLAT_MARQUEE);
        EXPECT_EQ(decode("ResNotifyBroadPlatMarquee", f->body),
                  (eng::Value{{"msg", "本地跑马灯，分片发送"}, {"count", 2}}));
        EXPECT_GT(p->reads, 3);
        hall->control("tcp?fault=whole");
    }
    // Hostile lengths, then the connection closed by the server.
    {
        auto p = loggedIn();
        hall->control("tcp?fault=hostile");
        auto f = p->next();
        ASSERT_TRUE(f);
        // Four is less than the header's own 8 bytes. next() hands the frame back with its length
        // and drops the header, so the huge frame below is read from its proper start.
        EXPECT_EQ(f->length, 4u);
        hall->control("tcp?fault=huge");
        f = p->next();
        ASSERT_TRUE(f);
        EXPECT_FALSE(socketframe::lengthOk(f->length));
        // Comes last because it ends the connection. Checking closed shows that next() came back
        // empty through the close and not through its three-second limit.
        hall->control("tcp?fault=close");
        EXPECT_FALSE(p->next());
        EXPECT_TRUE(p->closed);
    }
    // A server that accepts but never greets: the first frame is the heartbeat reply.
    {
        // Has to be set before the Peer connects, since the greeting is sent on connecting.
        // loggedIn() cannot be used here, as it waits for that greeting.
        hall->control("tcp?fault=silent");
        Peer p(hall->tcpPort);
        p.send(CMD::COMMON::REQ_HEART_BEAT, "");
        auto f = p.next();
        ASSERT_TRUE(f);
        EXPECT_EQ(f->id, CMD::COMMON::RES_HEART_BEAT);
    }
}

}  // namespace

TEST_F(StandInHall, RepliesByQueryAndPostedForms) {
    const std::string api = "http://" + hall->webHost() + "/mirelan/i/appinterface/";
    // A reply that is not JSON gives a discarded value instead of an exception.
    auto tab = [&](const std::string& query) {
        return eng::Value::parse(LocalHall::fetch(api + query).body, nullptr, false);
    };
    // The type in the query chooses the reply: 1 gives goods with funtype "1002", 2 gives goods
    // with "1001".
    EXPECT_EQ(tab("getShopList?isApply=0&type=1")["goodsList"][0]["funtype"], "1002");
    EXPECT_EQ(tab("getShopList?isApply=0&type=2")["goodsList"][0]["funtype"], "1001");
    // A value that is no plain name never names a file: without a plain reply file, 404.
    EXPECT_EQ(LocalHall::fetch(api + "getShopList?type=..%2Faccounts").status, 404);
    EXPECT_EQ(tab("getOneRmbPurchaseDetail?type=2&id=97&playerId=10001")["isFlow"], 1);

    // Empties the request log of the fetches above, so the single entry expected below is the
    // post.
    hall->control("reset");
    eng::CurlHttpClient http;
    eng::HttpResponse posted;
    bool done = false;
    // The body holds "+", "/" and "=" unescaped. The log must show it byte for byte, whereas form
    // decoding would turn the "+" into a space.
    http.post(api + "appleBuy", "orderId=o-1&verifyData=a+b/c=&isOnline=false", [&](const eng::HttpResponse& r) {
        posted = r;
        done = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done && std::chrono::steady_clock::now() < deadline) {
        http.wait(std::chrono::milliseconds(50));
        http.poll();
    }
    // Without a reply posted.body would be empty and the parse below would throw.
    ASSERT_TRUE(done);
    EXPECT_EQ(eng::Value::parse(posted.body)["code"], 200);
    auto log = hall->control("requests");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0]["path"], "/mirelan/i/appinterface/appleBuy");
    EXPECT_EQ(log[0]["query"]["$body"], "orderId=o-1&verifyData=a+b/c=&isOnline=false");
}
