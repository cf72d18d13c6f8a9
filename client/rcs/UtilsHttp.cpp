// The HTTP senders of Utils::utils.
#include "client/rcs/Utils.h"

#include "client/app/manager/UiManager.h"
#include "client/rcs/ValueReader.h"
#include "engine/core/Log.h"
#include "engine/platform/Json.h"

namespace Utils::utils {

void sendHpptRequest(const std::string& url, HttpOkFn ok, HttpFailFn fail, std::size_t maxBodyBytes) {
    // The query part is left out of the log line.
    eng::log::info("url:" + eng::log::withoutQuery(url));
    eng::HttpClient::instance().get(
        url,
        [ok = std::move(ok), fail = std::move(fail)](const eng::HttpResponse& r) {
            // One of the two branches runs per response; a callback that was not given is skipped
            // without notice.
            if (r.succeeded()) {
                if (ok) ok(r.body);
            } else if (fail) {
                fail(r);
            }
        },
        {}, httpLimits::upTo(maxBodyBytes));
}

// The response is not passed to fail, so the caller learns that the request failed but not why.
// The reply limit is fixed here, unlike for the GET.
void sendHpptPostRequest(const std::string& url, HttpOkFn ok, std::function<void()> fail, const std::string& body) {
    eng::HttpClient::instance().post(
        url, body,
        [ok = std::move(ok), fail = std::move(fail)](const eng::HttpResponse& r) {
            if (r.succeeded()) {
                if (ok) ok(r.body);
            } else if (fail) {
                fail();
            }
        },
        {}, httpLimits::upTo(httpLimits::JSON_REPLY));
}

// Wraps ok in a check of the reply and leaves fail to the sender. A reply that arrives without a
// true success therefore reaches neither ok nor fail: it ends in the toast or in nothing.
void sendHpptRequestEx(const std::string& url, std::function<void(const eng::Value& reply)> ok, HttpFailFn fail,
                       bool showError, const SendFn& sendFn, UIBase* caller) {
    HttpOkFn onReply = [ok = std::move(ok), showError](const std::string& body) {
        // A body that does not parse becomes an empty value, whose missing success reads as false.
        const eng::Value reply = eng::json::parse(body).value_or(eng::Value());
        if (values::asBool(values::field(reply, "success"), false)) {
            if (ok) ok(reply);
            return;
        }
        if (!showError) return;
        // A reply without msg (or not JSON at all) shows nothing.
        if (auto msg = values::asText(values::field(reply, "msg"))) UiManager::Instance().showMsgTips(*msg);
    };
    // caller matters to sendFn alone; the default sender does not use it.
    if (sendFn) sendFn(caller, url, std::move(onReply), std::move(fail));
    else sendHpptRequest(url, std::move(onReply), std::move(fail));
}

}  // namespace Utils::utils
