/*
 * Puts hall code in a world where the server is a byte pipe and the club and match packs only keep
 * notes. SetUp prepares the shared window fixture, the message schema, the installed list and the
 * login values, then registers module factories. When a factory runs, it installs one recording
 * object behind its pack's three interfaces, and that object appends to the single log in
 * packCalls(). Tests feed the pipe with greeting() or encode() output, read the client's side back
 * through sentFrames(), and compare the log. All of this is process-wide state, so SetUp clears
 * the log and TearDown resets the packs before the base fixture goes.
 */
#pragma once
// The hall connection on the shared window fixture: the scripted byte pipe under every socket,
// the ProtoNet schema, an installed pack list of the test's choosing, and small club and match
// packs and a pack download layer that record what the hall asks of them.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/app/manager/DataManager.h"
#include "client/app/manager/GameManager.h"
#include "client/base/UIBase.h"
#include "client/club/ClubData.h"
#include "client/club/ClubHttp.h"
#include "client/club/ClubInit.h"
#include "client/club/ClubInterface.h"
#include "client/common/layer/DownGameNoticeTarget.h"
#include "client/hall/HallSocket.h"
#include "client/match/MatchData.h"
#include "client/match/MatchInit.h"
#include "client/match/MatchSocket.h"
#include "client/packages/mvc/RegisterView.h"
#include "engine/platform/ModuleRegistry.h"
#include "engine/platform/ProtoCodec.h"
#include "engine/platform/UserDefault.h"
#include "tests/unit/base/ScriptedConnection.h"
#include "tests/unit/common/layer/SharedUiFixture.h"

namespace hallfix {

// What the hall asked of the packs, in order ("initUrlClub 1.2.3.4:8080 after 0 connects").
inline std::vector<std::string>& packCalls() {
    // The function-local static in an inline function gives every source file that includes this
    // header the same vector, so the packs and the tests see one log.
    static std::vector<std::string> v;
    return v;
}
// SetUp points this at the current pipe's connect counter. It is empty between tests, and served()
// then writes 0.
inline std::function<int()>& connectsNow() {
    static std::function<int()> f;
    return f;
}
// The counter is read at the moment of the call, so the log line shows whether the address was
// handed over before or after a connection was opened.
inline std::string served(const char* what, const IpAndPort& s) {
    return std::string(what) + " " + s.ip + ":" + std::to_string(s.webPort) + " after " +
           std::to_string(connectsNow() ? connectsNow()() : 0) + " connects";
}

class Club final : public ClubInterface, public ClubData, public ClubHttp {
public:
    void initUrlClub(const IpAndPort& server) override { packCalls().push_back(served("initUrlClub", server)); }
    void gotoClubScene() override {}
    void enterClub() override {}
    void setEnterDesk(const eng::Value&) override { packCalls().push_back("setEnterDesk"); }
    // Runs the continuation at once, so the caller goes on within the same call; an empty callback
    // is skipped.
    void isGameExit(const eng::Value&, std::function<void()> done) override {
        if (done) done();
    }
    // Answers that no such club is known, whatever id is asked for.
    std::optional<eng::Value> getClubInfoById(const eng::Value&) override { return std::nullopt; }
    eng::Value getEnterClub() override { return nullptr; }
    void getHistoryLog(const eng::Value&, const eng::Value&) override {}
    void getRemarkMove(const eng::Value&, const eng::Value&) override {}
};

class Match final : public MatchInit, public MatchData, public MatchSocket {
public:
    void initUrl(const IpAndPort& server) override { packCalls().push_back(served("initUrl", server)); }
    std::optional<eng::Value> getMatchById(const eng::Value&) override { return std::nullopt; }
    void jionMatch(const eng::Value&) override {}
    void recvMsg(const Command&, const EventData&) override {}
};

// The pack download layer: it stays up until the test ends it, as the real one would.
class DownGame final : public UIBase, public DownGameNoticeTarget {
public:
    void setNoticeState(bool show) override { notice = show; }
    // The id the layer was opened with, or -1 when the opening info is not an integer.
    std::int64_t gameId() const { return _info.is_number_integer() ? _info.get<std::int64_t>() : -1; }
    // The event is sent while the layer is still open, and the layer closes only after the
    // listeners have been told.
    void finish() {
        Utils::utils::sendCustomEvt(CMD::USER_DEFINE::DOWNLOAD_GAME_FINISH, eng::Value(gameId()));
        close();
    }
    // Empty until setNoticeState() is called, so a test can tell "never asked" from "asked to
    // hide".
    std::optional<bool> notice;
};

class Fixture : public sharedui::Fixture {
protected:
    void SetUp() override {
        sharedui::Fixture::SetUp();
        // Frames cannot be encoded without the schema, so a failed load ends SetUp here with the
        // codec's error.
        auto st = eng::ProtoCodec::instance().registerDescriptorFile(HALL_PACKAGE_DIR "/res/pb/ProtoNet.pb");
        ASSERT_TRUE(st.ok) << st.error;
        GameManager::Instance().initManager();
        installPacks({"match", "club"});
        DataManager::Instance().getSocketInfos() = {{"uname", "10001"}, {"pwd", "ticket-10001-secret"}};
        packCalls().clear();
        // The lambda holds its own copy of the pipe pointer and not the fixture; TearDown drops it
        // so the counter does not outlive the test.
        auto p = transport.pipe;
        connectsNow() = [p] { return p->connects; };
        auto& registry = eng::ModuleRegistry::instance();
        // Nothing is installed during SetUp itself. The pack appears, and "load club" is logged,
        // only when the factory runs, which lets a test check the load order against the
        // initUrlClub line.
        registry.registerModule(ClubInit::MODULE, [](const std::any&, const std::string&, const eng::Value&) {
            auto club = std::make_shared<Club>();
            ClubInit::install(club, club, club);
            packCalls().push_back("load club");
            return eng::Node::create();
        });
        registry.registerModule(MatchInit::MODULE, [](const std::any&, const std::string&, const eng::Value&) {
            auto match = std::make_shared<Match>();
            MatchInit::install(match, match, match);
            packCalls().push_back("load match");
            return eng::Node::create();
        });
        registerView<DownGame>("common/layer/DownGameLayer");
        // The flag lives in the shared UiManager and a test may switch it off, so it is set again
        // for each test.
        UiManager::Instance().MATCH = true;
    }
    void TearDown() override {
        HallSocket::Instance().distory();  // its timer belongs to this test's director
        ClubInit::reset();
        MatchInit::reset();
        connectsNow() = nullptr;
        sharedui::Fixture::TearDown();
    }

    // Replaces the whole list, stored as JSON text such as ["match","club"]. A test that adds a
    // pack must name the earlier ones again.
    static void installPacks(const std::vector<std::string>& packs) {
        eng::UserDefault::instance().setStringForKey("strUpdateList", eng::Value(packs).dump());
    }
    // Takes the message name without its package prefix. A failed encoding fails the test but does
    // not stop it, and whatever bytes there are come back.
    static std::string encode(const std::string& message, const eng::Value& record) {
        auto r = eng::ProtoCodec::instance().encode("ProtoNet." + message, record);
        EXPECT_TRUE(r.ok) << message << ": " << r.error;
        return r.bytes;
    }
    static std::string greeting() {
        return socketframe::encode(CMD::COMMON::RES_CONNECT_CREATE,
                                   encode("ResConnectCreat", {{"heartbeartTime", 10000}}));
    }
    // The whole frames the client sent, with their bodies.
    std::vector<std::pair<std::uint32_t, std::string>> sentFrames() const {
        std::vector<std::pair<std::uint32_t, std::string>> out;
        const std::string& stream = transport.pipe->sent;
        // The offset never passes the end of the stream, because a frame is stepped over only when
        // all of it is there; the unsigned subtraction below therefore cannot wrap.
        std::size_t at = 0;
        while (stream.size() - at >= 8) {
            // A frame is a 4-byte id, a 4-byte length that counts the 8 header bytes too, then the
            // body. A 5-byte body has total 13: the body is read from at + 8 for 5 bytes, and the
            // offset moves on by 13.
            const auto total = socketframe::getU32(std::string_view(stream).substr(at + 4, 4));
            // A total under 8 would make the body length wrap, and a total beyond the remaining
            // bytes means an unfinished frame; both end the reading with the frames found so far.
            if (total < 8 || stream.size() - at < total) break;
            out.emplace_back(socketframe::getU32(std::string_view(stream).substr(at, 4)),
                             stream.substr(at + 8, total - 8));
            at += total;
        }
        return out;
    }
    ScriptedPipe& pipe() { return *transport.pipe; }

    // As a member it is constructed before SetUp and destroyed after TearDown, so the pipe exists
    // throughout both.
    ScriptedTransportScope transport;
};

}  // namespace hallfix
