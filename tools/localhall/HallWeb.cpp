/*
 * Serves the hall's HTTP side on loopback: the game's endpoints under kApi, the pictures, and the
 * /__localhall controls through which tests change behaviour. A game request is recorded first,
 * then replyInMode() may replace its answer with a chosen fault, and after that the phone, reward
 * and lobby handlers and the reply files are asked in turn. login() stands apart: it picks an
 * account and has Shared issue the token and ticket, and Shared is also where HallTcp checks a
 * ticket. bind() must come before start(), which listens on the socket bound there.
 */
#include "HallWeb.h"

#include "HallTcp.h"

namespace localhall {
namespace {

const char* kApi = "/mirelan/i/appinterface/";

Json queryOf(const httplib::Request& req) {
    Json q = Json::object();
    // A key given more than once keeps the value that comes last.
    for (const auto& [k, v] : req.params) q[k] = v;
    return q;
}

void json(httplib::Response& res, const Json& body) { res.set_content(body.dump(), "application/json"); }

// Allows 1 to 64 letters, digits, "_" or "-". Without dots and slashes a value can neither leave
// the folder nor add an extension.
bool isName(const std::string& s) {
    if (s.empty() || s.size() > 64) return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return false;
    return true;
}

}  // namespace

HallWeb::HallWeb(Shared& shared, HallTcp& tcp)
    : _shared(shared), _tcp(tcp), _rewards(shared), _lobby(shared), _phone(shared) {
    // Small replies back to back on one connection: without this each waits for a delayed ACK.
    _server.set_tcp_nodelay(true);
    // The server takes the first route that matches, so the fixed paths have to be registered
    // before the general pattern below, which would match them too.
    _server.Get(std::string(kApi) + "user-login",
                [this](const httplib::Request& req, httplib::Response& res) { login(req, res); });
    _server.Get(std::string(kApi) + "test", [this](const httplib::Request& req, httplib::Response& res) {
        _shared.record("web", req.path, queryOf(req));
        if (!replyInMode("test", res)) json(res, {{"content", "localhall"}});
    });
    // The pattern admits no dot or slash, which is why endpoint() can use the captured name in a
    // file name unchecked.
    _server.Get(std::string(kApi) + "([A-Za-z0-9_-]+)",
                [this](const httplib::Request& req, httplib::Response& res) { endpoint(req, res); });
    _server.Post(std::string(kApi) + "([A-Za-z0-9_-]+)",
                 [this](const httplib::Request& req, httplib::Response& res) { endpoint(req, res); });
    _server.Get(R"(/hallimg/([A-Za-z0-9_-]+)\.png)", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string name = req.matches[1].str();
        _shared.record("web", req.path, queryOf(req));
        if (replyInMode("hallimg", res)) return;
        std::string png = _lobby.picture(name);
        if (png.empty()) {
            res.status = 404;
            res.set_content("no picture " + name, "text/plain");
            return;
        }
        res.set_content(png, "image/png");
    });
    // The optional second group takes its slash along, so tcp/push arrives as "tcp" and "/push".
    _server.Get(R"(/__localhall/(\w+)(/\w+)?)",
                [this](const httplib::Request& req, httplib::Response& res) { control(req, res); });
    _server.Post(R"(/__localhall/(\w+)(/\w+)?)",
                 [this](const httplib::Request& req, httplib::Response& res) { control(req, res); });
}

HallWeb::~HallWeb() { stop(); }

int HallWeb::bind(int port) {
    // Port 0 asks for any free port and returns the one chosen; a fixed port is returned unchanged
    // when binding works, and -1 when it does not.
    return port == 0 ? _server.bind_to_any_port("127.0.0.1") : (_server.bind_to_port("127.0.0.1", port) ? port : -1);
}

void HallWeb::start() {
    // listen_after_bind() blocks until the server is stopped, so it gets its own thread.
    _thread = std::thread([this] { _server.listen_after_bind(); });
}

void HallWeb::stop() {
    // Makes the listening call return; joining first would wait forever.
    _server.stop();
    if (_thread.joinable()) _thread.join();
}

// True means res already holds the final answer and the caller must return without adding its own;
// false means the mode is "ok" and the normal reply is due.
bool HallWeb::replyInMode(const std::string& endpoint, httplib::Response& res) {
    const std::string mode = _shared.webReply(endpoint);
    if (mode == "ok") return false;
    if (mode == "nosuccess") json(res, {{"success", false}, {"code", "500"}, {"msg", "本地服务拒绝了请求"}});
    else if (mode == "code201") json(res, {{"success", false}, {"code", "201"}, {"msg", "账号已冻结"}});
    else if (mode == "empty") res.set_content("", "text/plain");
    else if (mode == "notjson") res.set_content("<html>not json</html>", "text/html");
    else if (mode.starts_with("status")) {
        // "status503" gives 503, the digits after the six letters. Without digits atoi gives 0,
        // which is out of range and becomes 500.
        res.status = std::atoi(mode.c_str() + 6);
        if (res.status < 100 || res.status > 599) res.status = 500;
        res.set_content("error", "text/plain");
    } else {
        res.status = 500;
        res.set_content("unknown reply mode " + mode, "text/plain");
    }
    return true;
}

void HallWeb::endpoint(const httplib::Request& req, httplib::Response& res) {
    const std::string name = req.matches[1].str();
    Json query = queryOf(req);
    // The body goes into the record alone; the handlers below get a fresh queryOf() without it,
    // since query is moved away on the next line.
    if (req.method == "POST") query["$body"] = req.body;
    _shared.record("web", req.path, std::move(query));
    if (replyInMode(name, res)) return;
    // The order matters: the first handler that returns a value wins, and a reply file is read
    // just when all three decline.
    if (auto phone = _phone.reply(name, queryOf(req))) {
        json(res, *phone);
        return;
    }
    if (auto stateful = _rewards.reply(name, queryOf(req))) {
        json(res, *stateful);
        return;
    }
    if (auto filled = _lobby.reply(name)) {
        json(res, *filled);
        return;
    }
    std::string body = replyFile(name, req);
    // Comes before the test for an empty body, so the 404 depends on what withBoundPhone() returns
    // and not on the file alone.
    if (name == "getUserInfo") body = _phone.withBoundPhone(body, req.get_param_value("playerId"));
    if (body.empty()) {
        res.status = 404;
        json(res, {{"success", false}, {"code", 404}, {"msg", "本地服务没有这个接口: " + name}});
        return;
    }
    res.set_content(body, "application/json");
}

std::string HallWeb::replyFile(const std::string& name, const httplib::Request& req) const {
    // Only plain names and values make file names: a query never reaches outside the folder.
    for (const auto& [key, value] : req.params) {
        if (!isName(key) || !isName(value)) continue;
        // For name getX and playerId=7 this is hall/replies/getX.playerId=7.json. The first
        // parameter with such a file decides; without one the plain getX.json is used.
        std::string body = _shared.readData("hall/replies/" + name + "." + key + "=" + value + ".json");
        if (!body.empty()) return body;
    }
    return _shared.readData("hall/replies/" + name + ".json");
}

void HallWeb::login(const httplib::Request& req, httplib::Response& res) {
    const std::string type = req.get_param_value("type");
    // The host probe asks the same path with type 4; only its status is looked at.
    if (type == "4") {
        // The probe has a record name and reply mode of its own, so a fault set on user-login
        // leaves it working, and the other way round.
        _shared.record("web", "probe", {{"type", type}});
        if (!replyInMode("probe", res)) json(res, {{"success", true}, {"code", 200}, {"msg", ""}});
        return;
    }
    const std::string name = req.get_param_value("name");
    const std::string pwd = req.get_param_value("pwd");
    // The password is left out of the record.
    _shared.record("web", req.path, {{"type", type}, {"name", name}, {"appid", req.get_param_value("appid")}});
    if (replyInMode("user-login", res)) return;

    const Json all = _shared.accounts();
    const Json accounts = all.value("accounts", Json::array());
    // Stays null unless a branch below finds an account, so an unknown type, a wrong password and
    // a missing player all end in the same refusal.
    Json who;
    if ((type == "0" || type == "5") && !name.empty() && pwd == "1") {
        who = accounts.empty() ? Json() : accounts[0];  // any authorisation code logs in the first player
    } else if (type == "1") {
        // As the phone window's bindings and resets left the numbers and passwords.
        who = _shared.account(_phone.playerFor(name, pwd));
    } else if (type == "2") {
        // Here name is the player id and pwd the token that an earlier login handed out.
        if (_shared.tokenValid(name, pwd)) who = _shared.account(name);
    } else if (type == "3") {
        if (name == "-1" && pwd == all.value("testPassword", "") && !accounts.empty()) who = accounts[0];
    }
    if (!who.is_object()) {
        json(res, {{"success", false}, {"code", "500"}, {"msg", "账号或密码错误"}});
        return;
    }
    const std::string playerId = who.value("playerId", "");
    auto [token, ticket] = _shared.issue(playerId);
    Json halls = Json::array();
    // Each hall is copied, because the placeholders are replaced per reply with the ports in
    // Shared; a hall with a literal port keeps it.
    for (Json h : all.value("hallServers", Json::array())) {
        if (h.value("tcpport", Json()) == "${TCP_PORT}") h["tcpport"] = _shared.ports.tcp;
        if (h.value("webport", Json()) == "${WEB_PORT}") h["webport"] = _shared.ports.web;
        halls.push_back(h);
    }
    json(res,
         {{"success", true},
          {"code", 200},
          {"msg", ""},
          {"data", {{"playerId", playerId}, {"token", token}, {"gateServerTicket", ticket}, {"hall_list", halls}}}});
}

void HallWeb::control(const httplib::Request& req, httplib::Response& res) {
    // Joins both groups, giving "tcp" or "tcp/push" as one key for the comparisons below.
    const std::string what = req.matches[1].str() + req.matches[2].str();
    auto p = [&](const char* k) { return req.get_param_value(k); };
    Json out = {{"ok", true}};
    if (what == "web") {
        // "*" is let through besides plain names. A missing reply means "ok", which puts the
        // endpoint back to its normal answer.
        if (p("endpoint").empty() || (!isName(p("endpoint")) && p("endpoint") != "*")) out = {{"ok", false}};
        else _shared.setWebReply(p("endpoint"), p("reply").empty() ? "ok" : p("reply"));
    } else if (what == "file") {
        // Parameters that are absent change nothing, so one call can set a single option; a state
        // that is not a plain name falls back to "normal".
        if (req.has_param("state")) _shared.setUpdateState(isName(p("state")) ? p("state") : "normal");
        if (req.has_param("path")) _shared.setFileDamage(p("path"), p("damage"));
        for (const char* option : {"tree", "manifest", "delay"})
            if (req.has_param(option)) _shared.setFileOption(option, p(option));
    } else if (what == "tcp") {
        out["ok"] = _tcp.command(p("fault"));
    } else if (what == "tcp/push") {
        // The message comes from the request body if there is one, otherwise from the json
        // parameter.
        const std::string err = _tcp.push(p("message"), req.body.empty() ? p("json") : req.body);
        if (!err.empty()) out = {{"ok", false}, {"error", err}};
    } else if (what == "reset") {
        // State is spread over several objects, so each is reset in turn; a new TCP mode needs its
        // opposite word here too. Open TCP connections are kept, along with their logins.
        _shared.resetModes();
        _rewards.reset();
        _phone.reset();
        _tcp.command("heartbeat");
        _tcp.command("whole");
        _tcp.command("greet");
    } else if (what == "requests") {
        out = _shared.requests();
    } else if (what == "state") {
        out = {{"ports", {{"file", _shared.ports.file}, {"web", _shared.ports.web}, {"tcp", _shared.ports.tcp}}},
               {"tcp", _tcp.state()}};
    } else {
        res.status = 404;
        out = {{"ok", false}, {"error", "unknown control " + what}};
    }
    if (out.is_object() && out.value("ok", true) == false && res.status == 200) res.status = 400;
    json(res, out);
}

}  // namespace localhall
