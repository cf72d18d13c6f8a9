/*
 * Builds request addresses from the configured tables and turns the answers into values or toasts.
 * A single request runs from an address helper through prefetch, which parses the body and tests
 * its code before done sees it; prefetchAll leaves the judgement to the caller's predicate.
 * checkReply only hands back a toast text, while acceptOrToast and the pre-fetches show theirs.
 * Both pre-fetches turn the spinner on before sending and off first thing in the answer, ahead of
 * any toast or done.
 */
#include "client/hall/HallHttp.h"

#include "client/app/manager/DataManager.h"
#include "client/app/manager/UiManager.h"
#include "client/app/models/gameConfig.h"
#include "client/base/UIBase.h"
#include "client/rcs/ValueReader.h"
#include "engine/core/Log.h"
#include "engine/platform/Json.h"

namespace hallhttp {

std::optional<std::string> endpoint(std::string_view key) {
    const auto& urls = gameConfig::gameConfig().url;
    auto it = urls.find(std::string(key));
    // Only a missing key gives none; an entry with an empty address is returned as it stands.
    if (it == urls.end()) {
        eng::log::warn("no address " + std::string(key) + " in the url table");
        return std::nullopt;
    }
    return it->second;
}

std::optional<std::string> rechargeEndpoint(std::string_view key) {
    const auto& urls = gameConfig::gameConfig().recharge;
    auto it = urls.find(std::string(key));
    if (it == urls.end()) {
        eng::log::warn("no address " + std::string(key) + " in the recharge table");
        return std::nullopt;
    }
    return it->second;
}

std::string ownUid() {
    auto me = DataManager::Instance().getMySelf();
    // Without an own player the id is empty, so withUid and appendUid still return an address,
    // just with no value at its end.
    return me ? uimanager::urlEncode(values::asText(me->getUid(), "")) : std::string();
}

std::optional<std::string> withUid(std::string_view endpointKey, std::string_view queryKey) {
    auto url = endpoint(endpointKey);
    if (!url) return std::nullopt;
    // The configured address must not carry a query yet, since the question mark is always added.
    // Key uid and player 12 append ?uid=12.
    return *url + "?" + std::string(queryKey) + "=" + ownUid();
}

std::optional<std::string> appendUid(std::string_view endpointKey) {
    auto url = endpoint(endpointKey);
    if (!url) return std::nullopt;
    return *url + ownUid();
}

std::string fillPlaces(std::string_view format, const std::vector<std::string>& values) {
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        // Only the pair %s is a place; any other percent sign is copied. Inserted values are not
        // scanned again, so a %s inside a value stays. With the single value 1, a=%s&b=%s becomes
        // a=1&b= because next moves on even when the values have run out.
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's') {
            if (next < values.size()) out += values[next];
            ++next;
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

// A missing or unreadable code compares unequal to 200 and so counts as a refusal.
bool codeOk(const eng::Value& reply) { return values::asInteger(values::field(reply, "code")) == CODE_OK; }

std::string msgOr(const eng::Value& reply, std::string_view fallback) {
    const eng::Value& msg = values::field(reply, "msg");
    // An empty msg is still a text and wins over the fallback; msgOf is the variant that treats it
    // as absent.
    return msg.is_string() ? msg.get<std::string>() : std::string(fallback);
}

std::optional<std::string> msgOf(const eng::Value& reply) {
    const auto& msg = values::field(reply, "msg");
    if (!msg.is_string() || msg.get<std::string>().empty()) return std::nullopt;
    return msg.get<std::string>();
}

std::optional<std::pair<std::string, std::string>> textsOfOk(std::string_view body, std::string_view first,
                                                             std::string_view second) {
    auto reply = decodeReply(body);
    // None means refused or unreadable, while a pair of empty texts means accepted without those
    // fields.
    if (!reply || !codeOk(*reply)) return std::nullopt;
    return std::pair{values::asText(values::field(*reply, first), ""),
                     values::asText(values::field(*reply, second), "")};
}

std::optional<eng::Value> decodeReply(std::string_view body) {
    auto v = eng::json::parse(body);
    // A bare number, text or null is valid JSON too, but has no fields to look up, so it is turned
    // away like a broken body.
    if (!v || !(v->is_object() || v->is_array())) return std::nullopt;
    return v;
}

Checked checkReply(std::string_view body, std::string_view successField, std::string_view failText) {
    auto reply = decodeReply(body);
    if (!reply) return {std::nullopt, std::string(failText)};
    // The success field decides alone: status 500 with msg "x" gives no reply and the toast "x".
    // On success the toast stays empty, so exactly one path carries a reply.
    if (values::asInteger(values::field(*reply, successField)) != CODE_OK)
        return {std::nullopt, msgOr(*reply, failText)};
    return {std::move(reply), {}};
}

std::optional<eng::Value> acceptOrToast(std::string_view body) {
    auto reply = eng::json::parse(body);
    if (reply && codeOk(*reply)) return reply;
    UiManager::Instance().showMsgTips(reply ? msgOr(*reply, FETCH_FAILED) : std::string(FETCH_FAILED));
    return std::nullopt;
}

void prefetch(UIBase* caller, const SendFn& send, const std::string& url, Refusal refusal,
              std::function<void(const eng::Value& reply)> done) {
    auto& ui = UiManager::Instance();
    ui.showWaitNode(true);
    // An empty send falls back to the sender UIBase provides.
    const SendFn& sender = send ? send : UIBase::getSendFn();
    sender(
        caller, url,
        [refusal, done = std::move(done)](const std::string& body) {
            UiManager::Instance().showWaitNode(false);
            std::optional<eng::Value> reply;
            if (refusal == Refusal::ToastMsg) {
                // acceptOrToast shows the toast itself; the other branch makes the same code test
                // but drops a refusal without a word.
                reply = acceptOrToast(body);
            } else if (auto parsed = eng::json::parse(body); parsed && codeOk(*parsed)) {
                reply = std::move(parsed);
            }
            // The reply is a local of this callback, so done must copy whatever it wants to keep.
            if (reply && done) done(*reply);
        },
        [](const eng::HttpResponse&) {
            auto& ui = UiManager::Instance();
            ui.showWaitNode(false);
            ui.showMsgTips(std::string(FETCH_FAILED));
        });
}

void prefetchAll(std::vector<std::string> urls, UIBase* caller, const SendFn& send,
                 std::function<bool(const eng::Value& results)> accepted, std::function<void(const eng::Value&)> done) {
    auto& ui = UiManager::Instance();
    ui.showWaitNode(true);
    ui.multipleGetHttp(urls, caller, send,
                       [accepted = std::move(accepted), done = std::move(done)](const eng::Value& results) {
                           UiManager::Instance().showWaitNode(false);
                           // accepted is called unchecked and must not be empty, whereas done may
                           // be. It sees the results after the spinner is gone.
                           if (!accepted(results)) {
                               UiManager::Instance().showMsgTips(std::string(FETCH_FAILED));
                               return;
                           }
                           if (done) done(results);
                       });
}

bool noneFailed(const eng::Value& results) {
    // Only the transport marker counts: a reply object with code 500 passes, and so does an empty
    // result set. Callers that need code 200 must test each reply themselves.
    for (const auto& [url, reply] : results.items())
        if (reply == "HTTP_ERROR") return false;
    return true;
}

}  // namespace hallhttp
