// A test match pack: its MatchInit takes the hall server, its socket hears the "CUSTOM"
// events the hub passes on and fills the match records, and joining asks the web port.
#include <map>
#include <memory>
#include <string>

#include "client/cmd/CMD.h"
#include "client/match/MatchData.h"
#include "client/match/MatchInit.h"
#include "client/match/MatchSocket.h"
#include "client/packages/mvc/AppBase.h"
#include "client/packages/mvc/ViewBase.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/ModuleRegistry.h"

namespace {

// One store behind all three match objects: initUrl sets base, recvMsg fills matches, getMatchById
// looks records up and jionMatch builds its URL from base. Each creation of the module starts with
// a new, empty one.
struct Shared {
    std::string base;
    std::map<std::string, eng::Value> matches;  // by id as text
};

// Brings ids to one text form, so the number 5 and the text "5" name the same match. It also
// serves for the URL, where dump() would leave quotes around a string.
std::string key(const eng::Value& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

class TestMatchInit final : public MatchInit {
public:
    explicit TestMatchInit(std::shared_ptr<Shared> s) : _s(std::move(s)) {}
    void initUrl(const IpAndPort& server) override {
        _s->base = "http://" + server.ip + ":" + std::to_string(server.webPort);
    }

private:
    std::shared_ptr<Shared> _s;
};

class TestMatchData final : public MatchData {
public:
    explicit TestMatchData(std::shared_ptr<Shared> s) : _s(std::move(s)) {}
    std::optional<eng::Value> getMatchById(const eng::Value& matchId) override {
        auto it = _s->matches.find(key(matchId));
        if (it == _s->matches.end()) return std::nullopt;
        return it->second;
    }

private:
    std::shared_ptr<Shared> _s;
};

class TestMatchSocket final : public MatchSocket {
public:
    explicit TestMatchSocket(std::shared_ptr<Shared> s) : _s(std::move(s)) {}
    void jionMatch(const eng::Value& matchId) override {
        // No server has been named yet, so there is nowhere to send the request.
        if (_s->base.empty()) return;
        // The reply is ignored; joining only has to send the request.
        eng::HttpClient::instance().get(_s->base + "/match/join?matchId=" + key(matchId),
                                        [](const eng::HttpResponse&) {});
    }
    // Acts on two commands and ignores the rest. A new MATCH_LIST adds records or replaces those
    // with the same id, but does not remove matches it no longer names.
    void recvMsg(const Command& cmd, const EventData& data) override {
        if (cmd == "MATCH_LIST") {
            for (const auto& m : data.value().value("list", eng::Value::array())) {
                // Entries that are not objects or have no id are skipped, as there is no key to
                // file them under.
                if (m.is_object() && m.contains("id")) _s->matches[key(m["id"])] = m;
            }
        } else if (cmd == CMD::MATCH_SERVER::RES_NOTIFY_ENTER_MATCH && data.isBytes()) {
            // Goes into the same map as the matches under a fixed key, so getMatchById("notice")
            // finds it. A later notice replaces it.
            _s->matches["notice"] = eng::Value{{"name", std::string(data.bytes())}};
        }
    }

private:
    std::shared_ptr<Shared> _s;
};

class MatchScene final : public ViewBase {};

}  // namespace

ENG_PACK_ENTRY(registrar) {
    registrar->add(MatchInit::MODULE, [](const std::any&, const std::string&, const eng::Value&) {
        auto shared = std::make_shared<Shared>();
        MatchInit::install(std::make_shared<TestMatchInit>(shared), std::make_shared<TestMatchData>(shared),
                           std::make_shared<TestMatchSocket>(shared));
        return eng::Node::create();
    });
    registrar->add(
        MatchInit::SCENE,
        [](const std::any& app, const std::string& name, const eng::Value& info) -> std::shared_ptr<eng::Node> {
            // The pointer form of any_cast gives null instead of throwing when app is empty or
            // holds another type, and the view is then created without an app.
            AppBase* const* a = std::any_cast<AppBase*>(&app);
            return ViewBase::create<MatchScene>(a ? *a : nullptr, name, info).view;
        });
    return true;
}
