#pragma once
// Asynchronous HTTP. Requests start at once; their answers are delivered only inside poll(),
// which the main loop calls once per frame: exactly one callback per request, in the order the
// requests completed. An owner handle makes a callback drop silently once its owner is gone.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace eng {

enum class HttpMethod { Get, Post };

struct HttpResponse {
    bool completed = false;  // false: transport failure (refused, time-out, bad address...)
    long status = 0;         // HTTP status when completed
    std::string body;        // raw bytes
    std::string error;       // transport error text when not completed

    // The one success rule of the client: completed with status 200 to 206.
    bool succeeded() const { return completed && status >= 200 && status <= 206; }
};

using HttpCallback = std::function<void(const HttpResponse&)>;
using HttpRequestId = std::uint64_t;

// Anything held by shared_ptr can own requests: pass its weak handle (a node's weak_from_this()).
using HttpOwner = std::weak_ptr<const void>;

// For owners that are not shared objects: requests bound to the token are dropped once it dies.
class HttpOwnerToken {
public:
    HttpOwnerToken() : _alive(std::make_shared<char>(0)) {}
    HttpOwner handle() const { return _alive; }

private:
    std::shared_ptr<char> _alive;
};

// What one request may bring back. Replies come from outside and may be compressed: a small
// transfer can inflate to gigabytes, and a peer may announce any length.
struct HttpOptions {
    static constexpr std::size_t kDefaultMaxBodyBytes = 8u << 20;
    // The most bytes of body, counted after decoding. A longer reply ends the transfer as a
    // failed request (completed = false, error from bodyLimitError), logged as such.
    std::size_t maxBodyBytes = kDefaultMaxBodyBytes;
};

// The error text of a reply cut off at its limit.
std::string bodyLimitError(std::size_t maxBodyBytes);

struct HttpSettings {
    std::chrono::milliseconds connectTimeout{5000};
    std::chrono::milliseconds totalTimeout{15000};
};

class HttpClient {
public:
    virtual ~HttpClient() = default;

    // The process-wide client (a CurlHttpClient unless replaced, e.g. by a fake in tests).
    static HttpClient& instance();
    static void setShared(std::shared_ptr<HttpClient> client);

    // An owner given as an empty handle means "no owner": the callback always runs.
    virtual HttpRequestId get(std::string url, HttpCallback done, HttpOwner owner = {}, HttpOptions options = {}) = 0;
    // Form body as given ("a=1&b=2"), sent as application/x-www-form-urlencoded.
    virtual HttpRequestId post(std::string url, std::string formBody, HttpCallback done, HttpOwner owner = {},
                               HttpOptions options = {}) = 0;

    // Drops a pending request: its callback will not run.
    virtual void cancel(HttpRequestId id) = 0;

    // Delivers the requests finished since the last call. Never blocks.
    virtual void poll() = 0;

    // Requests started and not yet delivered.
    virtual std::size_t pending() const = 0;

    // Blocks up to `max` for network activity (tests and tools that have no frame loop).
    virtual void wait(std::chrono::milliseconds max) { (void)max; }

    // The idle part of a frame: drives the transfers until `deadline` and delivers each one
    // the moment it finishes, on the calling thread (the main loop, between two frames), so a
    // callback that starts the next request sees it running at once instead of a frame later.
    // Returns at the deadline; without transfers it only waits.
    virtual void serviceUntil(std::chrono::steady_clock::time_point deadline);

    virtual void setSettings(const HttpSettings& settings) = 0;
};

}  // namespace eng
