/*
 * Keeps phone and password changes in memory, laid over the accounts of the data set, which are
 * not written. A code request notes the number, a binding or reset uses that note up and stores
 * the new pair, and login and profile replies then read it. Public methods hold _m for their whole
 * run.
 */
#include "HallPhone.h"

namespace localhall {
namespace {

std::string text(const Json& query, const char* key) {
    auto it = query.find(key);
    return it != query.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool isNumber(const std::string& s) {
    if (s.empty() || s.size() > 20) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

Json answer(int code, const std::string& msg) { return {{"code", code}, {"msg", msg}}; }

}  // namespace

// Takes no lock itself, so the caller must hold _m; locking again would deadlock.
HallPhone::Changed HallPhone::current(const Json& account) {
    const std::string player = account.value("playerId", "");
    auto it = _changed.find(player);
    if (it != _changed.end()) return it->second;
    return {account.value("phone", ""), account.value("password", "")};
}

std::optional<Json> HallPhone::reply(const std::string& endpoint, const Json& query) {
    std::lock_guard lock(_m);
    if (endpoint == "getPlayerPhoneNumber") {
        // The profile's number, once a binding changed it; the data file's answer otherwise.
        auto it = _changed.find(text(query, "userId"));
        if (it == _changed.end()) return std::nullopt;
        Json out = answer(200, "");
        out["phone"] = it->second.phone;
        return out;
    }
    if (endpoint != "getPhoneCheckingCode" && endpoint != "bindPone" && endpoint != "resetPassword")
        return std::nullopt;
    const std::string phone = text(query, "phoneNumber");
    if (!isNumber(phone)) return answer(501, "手机号码格式不正确");
    if (endpoint == "getPhoneCheckingCode") {
        _codesSent.insert(phone);
        return answer(200, "");
    }
    const Json all = _shared.accounts();
    // The number must have asked for a code and the text must match. A failed attempt leaves the
    // note in place, so the player can retry without a new code.
    if (!_codesSent.count(phone) || text(query, "checkingCode") != all.value("checkingCode", ""))
        return answer(502, "验证码错误");
    const std::string password = text(query, "password");
    if (password.empty()) return answer(503, "请输入密码");
    if (endpoint == "resetPassword") {
        for (const auto& a : all.value("accounts", Json::array())) {
            // Compares the number as it stands now: after a binding, the old number no longer
            // finds the account.
            if (current(a).phone != phone) continue;
            _changed[a.value("playerId", "")] = {phone, password};
            _codesSent.erase(phone);
            return answer(200, "");
        }
        return answer(504, "该手机号未注册");
    }
    const std::string player = text(query, "userId");
    if (!_shared.ticketValid(player, text(query, "ticket"))) return answer(401, "登录已失效，请重新登录");
    // Number and password are stored together, so a binding also replaces the login password.
    _changed[player] = {phone, password};
    _codesSent.erase(phone);
    return answer(200, "");
}

std::string HallPhone::withBoundPhone(const std::string& body, const std::string& player) {
    std::lock_guard lock(_m);
    auto it = _changed.find(player);
    if (it == _changed.end()) return body;
    Json reply = Json::parse(body, nullptr, false);
    // A body without a "data" object is handed back untouched.
    if (!reply.is_object() || !reply.contains("data") || !reply["data"].is_object()) return body;
    reply["data"]["phone"] = it->second.phone;
    return reply.dump();
}

std::string HallPhone::playerFor(const std::string& phone, const std::string& password) {
    std::lock_guard lock(_m);
    // An account with no phone or password reads as blank, so blank input would match it without
    // this check.
    if (phone.empty() || password.empty()) return {};
    for (const auto& a : _shared.accounts().value("accounts", Json::array())) {
        const Changed now = current(a);
        if (now.phone == phone && now.password == password) return a.value("playerId", "");
    }
    return {};
}

void HallPhone::reset() {
    std::lock_guard lock(_m);
    _codesSent.clear();
    _changed.clear();
}

}  // namespace localhall
