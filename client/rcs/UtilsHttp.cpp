// The HTTP senders of Utils::utils.
#include "client/rcs/Utils.h"

#include "client/app/manager/UiManager.h"
#include "engine/core/Log.h"
#include "engine/platform/Json.h"

namespace Utils::utils {

void sendHpptRequest(const std::string& url, HttpOkFn ok, HttpFailFn fail, std::size_t maxBodyBytes) {
    eng::log::info("url:" + eng::log::withoutQuery(url));
    eng::HttpClient::instance().get(
        url,
        [ok = std::move(ok), fail = std::move(fail)](const eng::HttpResponse& r) {
            if (r.succeeded()) {
                if (ok) ok(r.body);
            } else if (fail) {
                fail(r);
            }
        },
        {}, httpLimits::upTo(maxBodyBytes));
}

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

void sendHpptRequestEx(const std::string& url, std::function<void(const eng::Value& reply)> ok, HttpFailFn fail,
                       bool showError, const SendFn& sendFn, UIBase* caller) {
    HttpOkFn onReply = [ok = std::move(ok), showError](const std::string& body) {
        auto reply = eng::json::parse(body);
        if (reply && reply->is_object()) {
            auto it = reply->find("success");
            if (it != reply->end() && it->is_boolean() && it->get<bool>()) {
                if (ok) ok(*reply);
                return;
            }
        }
        if (!showError) return;
        // Only a text is shown: a reply without msg (or not JSON at all) shows nothing.
        if (reply && reply->is_object()) {
            auto msg = reply->find("msg");
            if (msg != reply->end() && msg->is_string()) UiManager::Instance().showMsgTips(msg->get<std::string>());
        }
    };
    if (sendFn) sendFn(caller, url, std::move(onReply), std::move(fail));
    else sendHpptRequest(url, std::move(onReply), std::move(fail));
}

}  // namespace Utils::utils
