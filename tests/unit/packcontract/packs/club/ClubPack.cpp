// A test club pack: honours what the hall calls and answers like the real one would, on the
// hall server's web port that initUrlClub names.
#include <memory>
#include <string>
#include <vector>

#include "client/app/manager/GameManager.h"
#include "client/club/ClubData.h"
#include "client/club/ClubHttp.h"
#include "client/club/ClubInit.h"
#include "client/club/ClubInterface.h"
#include "client/cmd/CMD.h"
#include "client/rcs/Utils.h"
#include "engine/core/Director.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/ModuleRegistry.h"
#include "engine/scene/Scene.h"

namespace {

// Held jointly by the interface and the HTTP object: initUrlClub writes base and TestClubHttp::get
// reads it at each request, so a server named after installation is still picked up.
struct Shared {
    std::string base;  // "http://ip:webPort"
};

class TestClubInterface final : public ClubInterface {
public:
    explicit TestClubInterface(std::shared_ptr<Shared> s) : _s(std::move(s)) {}
    void initUrlClub(const IpAndPort& server) override {
        _s->base = "http://" + server.ip + ":" + std::to_string(server.webPort);
    }
    void gotoClubScene() override {
        auto scene = eng::Scene::create();
        scene->setName("ClubScene");
        eng::Director::instance().replaceScene(scene);
    }

private:
    std::shared_ptr<Shared> _s;
};

class TestClubData final : public ClubData {
public:
    void enterClub() override {
        ++_entries;
        // A pack installed since the last entry answers its waiters now.
        auto waiting = std::move(_waiting);
        _waiting.clear();
        // isGameExit puts a waiter back into _waiting when its game is still missing. The loop
        // therefore walks the list that was moved out, as appending to the vector being walked
        // would invalidate its iterators.
        for (auto& [gameId, done] : waiting) isGameExit(gameId, std::move(done));
    }
    void setEnterDesk(const eng::Value& desk) override {
        _desk = desk;
        ++_deskResets;
    }
    // Calls done before returning when GameManager already has the game. Otherwise it keeps the id
    // and the callback, and each later enterClub tries again.
    void isGameExit(const eng::Value& gameId, std::function<void()> done) override {
        if (GameManager::Instance().isGameExit(gameId)) {
            if (done) done();
        } else {
            _waiting.emplace_back(gameId, std::move(done));
        }
    }
    std::optional<eng::Value> getClubInfoById(const eng::Value& clubId) override {
        // The only club this pack knows, accepted as a number or as text.
        if (clubId == 12 || clubId == "12") return eng::Value{{"clubId", 12}, {"name", "测试俱乐部"}};
        return std::nullopt;
    }
    eng::Value getEnterClub() override {
        return {{"clubId", 12}, {"entries", _entries}, {"deskResets", _deskResets}, {"desk", _desk}};
    }

private:
    int _entries = 0;
    int _deskResets = 0;
    eng::Value _desk;
    std::vector<std::pair<eng::Value, std::function<void()>>> _waiting;
};

// A string is used as it is, because dump() would put quotes around it: 7 and "7" both become 7 in
// the URL.
std::string text(const eng::Value& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

class TestClubHttp final : public ClubHttp {
public:
    explicit TestClubHttp(std::shared_ptr<Shared> s) : _s(std::move(s)) {}
    void getHistoryLog(const eng::Value& gameId, const eng::Value& roomId) override {
        get("/club/history?gameId=" + text(gameId) + "&roomId=" + text(roomId), [](const eng::Value& reply) {
            // A reply without "data" still sends the event, with an empty array in its place.
            Utils::utils::sendCustomEvt(CMD::USER_DEFINE::RECORD_LOG,
                                        eng::Value{{"data", reply.value("data", eng::Value::array())}});
        });
    }
    void getRemarkMove(const eng::Value& roomId, const eng::Value& times) override {
        get("/club/remark?roomId=" + text(roomId) + "&times=" + text(times), [roomId, times](const eng::Value& reply) {
            // roomId and times are captured by value, since the reply comes after the caller's
            // references may be gone. A reply without gameId gives a null there.
            eng::Value data{{"gameId", reply.value("gameId", eng::Value())}, {"roomId", roomId}, {"times", times}};
            Utils::utils::sendCustomEvt(CMD::USER_DEFINE::REMARK_MOVE, eng::Value{{"data", data}});
        });
    }

private:
    // Runs ok only for a successful response whose body is a JSON object. Parsing is told not to
    // throw, so a body such as "<html>" yields a discarded value, fails is_object() and is
    // dropped.
    void get(const std::string& path, std::function<void(const eng::Value&)> ok) {
        if (_s->base.empty()) return;  // no hall server named yet
        // The callback captures a copy of ok and not this, so it does not depend on the object
        // still being there when the reply arrives.
        eng::HttpClient::instance().get(_s->base + path, [ok](const eng::HttpResponse& r) {
            if (!r.succeeded()) return;
            auto reply = eng::Value::parse(r.body, nullptr, false);
            if (reply.is_object()) ok(reply);
        });
    }
    std::shared_ptr<Shared> _s;
};

}  // namespace

ENG_PACK_ENTRY(registrar) {
    // The three objects are installed when the module is created, not when the pack registers it.
    // The node returned is an empty one; install() is what the hall's calls depend on.
    registrar->add(ClubInit::MODULE, [](const std::any&, const std::string&, const eng::Value&) {
        auto shared = std::make_shared<Shared>();
        ClubInit::install(std::make_shared<TestClubInterface>(shared), std::make_shared<TestClubData>(),
                          std::make_shared<TestClubHttp>(shared));
        return eng::Node::create();
    });
    return true;
}
