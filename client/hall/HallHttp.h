#pragma once
// What the hall windows share about the hall web server: the addresses of the `url` table, the
// own player id as a query value, the replies' `code` and `msg`, the failure texts, and the
// pre-fetch a window runs before it opens (or when it opens without its data).
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "client/base/HttpSend.h"
#include "engine/platform/Value.h"

namespace hallhttp {

// A pre-fetch that failed in transport.
inline constexpr std::string_view FETCH_FAILED = "获取用户数据地址失败!";
// A later request whose reply came back empty, or that failed in transport.
inline constexpr std::string_view EMPTY_REPLY = "http返回登录参数错误！";
inline constexpr std::string_view SERVER_FAILED = "获取服务器地址失败!";
// A reply that is no JSON at all, where the window has no failure text of its own.
inline constexpr std::string_view BAD_REPLY = "数据异常";

inline constexpr std::int64_t CODE_OK = 200;

// The address under key in the `url` table of gameConfig; none (logged) when it has none.
std::optional<std::string> endpoint(std::string_view key);
// The address under key in the `recharge` table; none (logged) when it has none.
std::optional<std::string> rechargeEndpoint(std::string_view key);
// The own player id as it goes into a query, URL-encoded.
std::string ownUid();
// endpoint + "?" + key + "=" + own player id.
std::optional<std::string> withUid(std::string_view endpointKey, std::string_view queryKey);
// endpoint + own player id, for the addresses that end with their query key already.
std::optional<std::string> appendUid(std::string_view endpointKey);

// A configured format template with its text places ("%s") filled in order; places beyond the
// values stay empty, values beyond the places are dropped.
std::string fillPlaces(std::string_view format, const std::vector<std::string>& values);

// The reply's `code` is 200 (a number or a text).
bool codeOk(const eng::Value& reply);
// The reply's `msg` when it is a text, else fallback.
std::string msgOr(const eng::Value& reply, std::string_view fallback);
// The reply's `msg` when it is a non-empty text.
std::optional<std::string> msgOf(const eng::Value& reply);
// Two texts of a code 200 reply (each empty when absent); none for a refusal or a body that is
// not JSON. The contact windows read their accounts this way.
std::optional<std::pair<std::string, std::string>> textsOfOk(std::string_view body, std::string_view first,
                                                             std::string_view second);

// A reply body as a JSON table or list; none for anything else (an empty or broken body).
std::optional<eng::Value> decodeReply(std::string_view body);
// A reply whose success field (`code` or `status`, by endpoint family) is 200; otherwise the
// toast it leads to: its `msg`, or failText (also for a body that is no JSON).
struct Checked {
    std::optional<eng::Value> reply;
    std::string toast;
};
Checked checkReply(std::string_view body, std::string_view successField, std::string_view failText);

// The reply of a body whose `code` is 200; for any other body a toast of its `msg`, or of
// FETCH_FAILED when it has none or is not JSON, and none.
std::optional<eng::Value> acceptOrToast(std::string_view body);

// How a pre-fetch answers a reply without code 200 (and a body that is not JSON).
enum class Refusal {
    Silent,    // nothing is shown (the mail and notice windows)
    ToastMsg,  // the reply's msg as a toast; a body that is not JSON toasts FETCH_FAILED
};

// The spinner, one GET through send(caller, ...), the spinner hidden on the answer. A reply with
// code 200 goes to done; a transport failure toasts FETCH_FAILED; anything else as refusal says.
void prefetch(UIBase* caller, const SendFn& send, const std::string& url, Refusal refusal,
              std::function<void(const eng::Value& reply)> done);

// Several addresses at once behind the spinner (multipleGetHttp): once all have answered,
// done(URL -> reply) when accepted takes the replies, else the toast FETCH_FAILED.
void prefetchAll(std::vector<std::string> urls, UIBase* caller, const SendFn& send,
                 std::function<bool(const eng::Value& results)> accepted, std::function<void(const eng::Value&)> done);
// The replies of a prefetchAll when none of them failed ("HTTP_ERROR").
bool noneFailed(const eng::Value& results);

}  // namespace hallhttp
