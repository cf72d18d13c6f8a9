/*
 * Answers the sign-in and mailbox endpoints from per-player state held in memory. A player's week
 * or mailbox is copied from the reply files when first needed, kept in a map, and from then on
 * changed in place by the requests. reply() holds _m for its whole run, because week(), mailbox()
 * and mail() take no lock themselves and hand out references or pointers into those maps. Calling
 * them from a new place therefore needs the lock held until the last use of the result.
 */
#include "HallRewards.h"

#include <chrono>

namespace localhall {
namespace {

Json parsed(const std::string& text) {
    // The false turns off exceptions, so text that is not JSON comes back as null, which the
    // caller has to expect.
    Json j = Json::parse(text, nullptr, false);
    return j.is_discarded() ? Json() : j;
}

std::string text(const Json& query, const char* key) {
    auto it = query.find(key);
    return it != query.end() && it->is_string() ? it->get<std::string>() : std::string();
}

long long nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

std::optional<Json> HallRewards::reply(const std::string& endpoint, const Json& query) {
    std::lock_guard lock(_m);
    if (endpoint == "getSingInfo") {
        Json r = parsed(_shared.readData("hall/replies/getSingInfo.json"));
        // Checked before week() reads fields of the same file; an empty result lets HallWeb try
        // its other sources.
        if (!r.is_object()) return std::nullopt;
        // "$players" holds the starting weeks of other players and must not reach the client; the
        // player's own serialNum and isSign then replace the file's.
        r.erase("$players");
        r.update(week(text(query, "userid")));
        return r;
    }
    if (endpoint == "Sing") {
        Json& w = week(text(query, "userid"));
        if (w.value("isSign", 0) != 0) return Json{{"code", 501}, {"msg", "今天已经签到过了"}};
        const int serial = w.value("serialNum", 0) + 1;
        // w refers to the stored week, so this is what the next getSingInfo reports and what makes
        // a second Sing answer 501.
        w = {{"serialNum", serial}, {"isSign", 1}};
        const Json awards = parsed(_shared.readData("hall/replies/getSingInfo.json")).value("awards", Json::array());
        // The awards repeat every seven sign-ins: serial 7 gives day 6, serial 8 gives day 0
        // again. A day past the end of the list earns 0.
        const std::size_t day = std::size_t((serial - 1) % 7);
        Json num = day < awards.size() ? awards[day]["datas"][0]["num"] : Json(0);
        return Json{{"code", 200}, {"msg", ""}, {"serialNum", serial}, {"awards", {{{"num", num}}}}};
    }
    if (endpoint == "getMailList") return Json{{"code", 200}, {"msg", ""}, {"data", mailbox(text(query, "uid"))}};
    if (endpoint == "deleteMailList") {
        // The entry stays in the map with an empty list, so mailbox() does not load the file's
        // mails again until reset().
        mailbox(text(query, "uid")) = Json::array();
        return Json{{"code", 200}, {"msg", ""}, {"data", Json::array()}};
    }
    if (endpoint == "getMailDetails") {
        Json* m = mail(text(query, "uid"), query);
        if (!m) return Json{{"code", 404}, {"msg", "邮件不存在"}};
        (*m)["isread"] = 1;
        return Json{{"code", 200}, {"msg", ""}};
    }
    if (endpoint == "getMailReward") {
        Json* m = mail(text(query, "uid"), query);
        // A mail without a positive num has nothing to collect and gets the same refusal as one
        // already collected.
        if (!m || m->value("num", 0) <= 0 || m->value("isreceive", 0) != 0)
            return Json{{"code", 501}, {"msg", "奖励已领取"}};
        (*m)["isreceive"] = 1;
        (*m)["isread"] = 1;
        return Json{{"code", 200}, {"msg", ""}};
    }
    return std::nullopt;
}

void HallRewards::reset() {
    std::lock_guard lock(_m);
    _weeks.clear();
    _mailboxes.clear();
}

Json& HallRewards::week(const std::string& player) {
    auto it = _weeks.find(player);
    if (it != _weeks.end()) return it->second;
    // A player of "$players" starts on a week of his own, everybody else on the file's.
    const Json file = parsed(_shared.readData("hall/replies/getSingInfo.json"));
    // The file's top-level values are the default; an entry for this player overrides just the
    // fields it names.
    Json w = {{"serialNum", file.value("serialNum", 0)}, {"isSign", file.value("isSign", 0)}};
    if (file.contains("$players") && file["$players"].contains(player)) w.update(file["$players"][player]);
    return _weeks[player] = w;
}

Json& HallRewards::mailbox(const std::string& player) {
    auto it = _mailboxes.find(player);
    if (it != _mailboxes.end()) return it->second;
    // "addtimeAgo" (seconds) makes mails of every age from the moment the player first asks.
    Json mails = parsed(_shared.readData("hall/replies/getMailList.json")).value("data", Json::array());
    const long long now = nowMs();
    for (auto& m : mails) {
        if (!m.contains("addtimeAgo")) continue;
        // With addtimeAgo 60 the mail is stamped 60000 ms before now. The stamp is stored, so the
        // mail keeps its time on later requests.
        m["addtime"] = now - m["addtimeAgo"].get<long long>() * 1000;
        m.erase("addtimeAgo");
    }
    return _mailboxes[player] = mails;
}

Json* HallRewards::mail(const std::string& player, const Json& query) {
    const std::string id = text(query, "messageId");
    for (auto& m : mailbox(player)) {
        const Json& mid = m.value("messageId", Json());
        // The query carries the id as text while the file may hold a number, so 12 and "12" both
        // match messageId=12.
        if ((mid.is_string() && mid.get<std::string>() == id) || (mid.is_number() && mid.dump() == id)) return &m;
    }
    return nullptr;
}

}  // namespace localhall
