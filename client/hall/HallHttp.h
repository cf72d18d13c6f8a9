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

inline constexpr std::int64_t CODE_OK = 200;

// The address under key in the `url` table of gameConfig; none (logged) when it has none.
std::optional<std::string> endpoint(std::string_view key);
// The own player id as it goes into a query, URL-encoded.
std::string ownUid();
// endpoint + "?" + key + "=" + own player id.
std::optional<std::string> withUid(std::string_view endpointKey, std::string_view queryKey);
// endpoint + own player id, for the addresses that end with their query key already.
std::optional<std::string> appendUid(std::string_view endpointKey);

// A configured format template with its text places ("%s") filled in order; places beyond the
// values stay empty, values beyond the places are dropped.
std::string fillPlaces(std::string_view format, const std::vector<std::string>& values);

// A reply body as JSON; none when it is not JSON (an empty body included).
std::optional<eng::Value> decode(std::string_view body);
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

// The same for several requests at once (multipleGetHttp of UiManager): done gets the table from
// URL to decoded reply once all have answered; any failure toasts FETCH_FAILED and gives nothing.
void prefetchAll(UIBase* caller, const SendFn& send, const std::vector<std::string>& urls,
                 std::function<void(const eng::Value& results)> done);

}  // namespace hallhttp
