/*
 * Runs HTTP requests on one libcurl multi handle, without threads of its own. A request is only
 * registered when started; it moves forward in poll, wait or serviceUntil, and callbacks run only
 * inside poll, on the thread that calls it. Unfinished transfers live in a map by id. Finished
 * ones are first taken out of it and then delivered, so a callback may start or cancel others.
 */
#include "engine/platform/CurlHttpClient.h"

#include <curl/curl.h>

#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/WeakHandle.h"

namespace eng {

namespace {

// What libcurl's write callback fills, held to the request's limit.
struct Received {
    std::string bytes;
    std::size_t limit = 0;
    // libcurl reports both cases as the same write error, so these flags keep the real reason for
    // poll.
    bool overLimit = false;
    bool outOfMemory = false;
};

}  // namespace

// libcurl holds raw pointers to the body, the received data and the error buffer, so a Transfer
// must not move in memory while its handle lives; it is kept behind a unique_ptr.
struct CurlHttpClient::Transfer {
    HttpRequestId id = 0;
    CURL* easy = nullptr;
    std::string url;
    std::string body;  // the posted form, kept alive for the transfer
    Received received;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    HttpCallback done;
    HttpOwner owner;
    // An owner never given and an owner already destroyed both look expired; this flag tells them
    // apart.
    bool hasOwner = false;
};

namespace {

void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Called by libcurl with decoded bytes. Nothing may escape it, so a failure is told by taking
// fewer bytes than given, which ends the transfer.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* user) noexcept {
    auto* in = static_cast<Received*>(user);
    const std::size_t n = size * count;
    // Written as a subtraction because adding n to the size could wrap. With a limit of 100 and 90
    // bytes held, 10 more fit and 11 end the transfer.
    if (n > in->limit - in->bytes.size()) {  // bytes.size() never passes the limit
        in->overLimit = true;
        return 0;
    }
    try {
        in->bytes.append(data, n);
    } catch (...) {
        in->outOfMemory = true;
        return 0;
    }
    return n;
}

long clampMs(std::chrono::milliseconds ms) {
    // curl reads 0 as "no time-out"; a setting of 0 must still be finite.
    return ms.count() <= 0 ? 1L : static_cast<long>(ms.count());
}

}  // namespace

CurlHttpClient::CurlHttpClient(HttpSettings settings) : _settings(settings) {
    globalInit();
    _multi = curl_multi_init();
}

CurlHttpClient::~CurlHttpClient() {
    auto* multi = static_cast<CURLM*>(_multi);
    for (auto& [id, t] : _transfers) {
        // Each easy handle leaves the multi handle before it is freed, and the multi handle goes
        // last. The callbacks of these transfers are not called.
        curl_multi_remove_handle(multi, t->easy);
        curl_easy_cleanup(t->easy);
    }
    _transfers.clear();
    if (multi) curl_multi_cleanup(multi);
}

HttpRequestId CurlHttpClient::get(std::string url, HttpCallback done, HttpOwner owner, HttpOptions options) {
    return start(HttpMethod::Get, std::move(url), {}, std::move(done), std::move(owner), options);
}

HttpRequestId CurlHttpClient::post(std::string url, std::string formBody, HttpCallback done, HttpOwner owner,
                                   HttpOptions options) {
    return start(HttpMethod::Post, std::move(url), std::move(formBody), std::move(done), std::move(owner), options);
}

HttpRequestId CurlHttpClient::start(HttpMethod method, std::string url, std::string body, HttpCallback done,
                                    HttpOwner owner, HttpOptions options) {
    auto t = std::make_unique<Transfer>();
    t->id = _nextId++;
    t->url = std::move(url);
    t->body = std::move(body);
    t->done = std::move(done);
    // Must be asked before the next line moves the owner away.
    t->hasOwner = !isEmptyWeak(owner);
    t->owner = std::move(owner);
    t->received.limit = options.maxBodyBytes;
    t->easy = curl_easy_init();
    log::info(std::string(method == HttpMethod::Post ? "HTTP POST " : "HTTP GET ") + log::withoutQuery(t->url));

    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, t->url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for time-outs, which would affect the whole process.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, clampMs(_settings.connectTimeout));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, clampMs(_settings.totalTimeout));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t->received);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
    // Compressed replies are welcome: the limit counts the decoded bytes. No limit is set on
    // the announced length, which counts encoded bytes: a file compressed by the host may be
    // announced a little longer than it is.
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    // The handle carries the id rather than a pointer, so poll finds the transfer through the map.
    curl_easy_setopt(e, CURLOPT_PRIVATE, reinterpret_cast<void*>(static_cast<std::uintptr_t>(t->id)));
    if (method == HttpMethod::Post) {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        // libcurl does not copy these bytes, hence the body kept in the Transfer. The explicit
        // size below lets a body with zero bytes in it go out whole.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->body.c_str());
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->body.size()));
    }
    // Copied now, because t is moved into the map before the return.
    HttpRequestId id = t->id;
    curl_multi_add_handle(static_cast<CURLM*>(_multi), e);
    _transfers.emplace(id, std::move(t));
    return id;
}

void CurlHttpClient::cancel(HttpRequestId id) {
    auto it = _transfers.find(id);
    if (it == _transfers.end()) {
        // While callbacks run, finished transfers have already left the map. Noting the id lets
        // one callback cancel another that is still waiting its turn in the same batch.
        if (_delivering) _cancelledInDelivery.insert(id);
        return;
    }
    curl_multi_remove_handle(static_cast<CURLM*>(_multi), it->second->easy);
    curl_easy_cleanup(it->second->easy);
    _transfers.erase(it);
}

void CurlHttpClient::poll() {
    auto* multi = static_cast<CURLM*>(_multi);
    if (_transfers.empty()) return;
    int running = 0;
    curl_multi_perform(multi, &running);

    // Take every finished transfer out first: callbacks may start or cancel requests.
    std::vector<std::unique_ptr<Transfer>> finished;
    // Runs parallel to `finished`: the same index belongs to the same transfer.
    std::vector<HttpResponse> responses;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        void* priv = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
        auto id = static_cast<HttpRequestId>(reinterpret_cast<std::uintptr_t>(priv));
        auto it = _transfers.find(id);
        if (it == _transfers.end()) continue;
        HttpResponse r;
        Transfer& t = *it->second;
        if (msg->data.result == CURLE_OK) {
            // Completed means that a whole reply arrived, whatever its status: a 404 is completed
            // too, with status 404.
            r.completed = true;
            curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status);
            r.body = std::move(t.received.bytes);
        } else if (t.received.overLimit) {
            r.error = bodyLimitError(t.received.limit);
        } else if (t.received.outOfMemory) {
            r.error = "out of memory for the reply body";
        } else {
            r.error = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(msg->data.result);
        }
        t.received.bytes = std::string();  // a cut-off body is freed now
        // The message from libcurl is no longer valid after this call, so its result is read
        // above.
        curl_multi_remove_handle(multi, t.easy);
        curl_easy_cleanup(t.easy);
        t.easy = nullptr;
        finished.push_back(std::move(it->second));
        _transfers.erase(it);
        responses.push_back(std::move(r));
    }
    _delivering = true;
    for (std::size_t i = 0; i < finished.size(); ++i) {
        Transfer& t = *finished[i];
        const HttpResponse& r = responses[i];
        if (r.completed) {
            log::info("HTTP " + std::to_string(r.status) + " " + log::withoutQuery(t.url));
        } else {
            log::warn("HTTP failed " + log::withoutQuery(t.url) + ": " + r.error);
        }
        // Checked right before each call, since an earlier callback in this batch may have
        // destroyed the owner.
        if (t.hasOwner && t.owner.expired()) continue;  // its owner is gone
        if (_cancelledInDelivery.count(t.id)) continue;
        if (t.done) t.done(r);
    }
    _delivering = false;
    _cancelledInDelivery.clear();
}

std::size_t CurlHttpClient::pending() const { return _transfers.size(); }

void CurlHttpClient::serviceUntil(std::chrono::steady_clock::time_point deadline) {
    using clock = std::chrono::steady_clock;
    while (true) {
        const auto now = clock::now();
        if (now >= deadline) return;
        if (_transfers.empty()) {
            std::this_thread::sleep_until(deadline);
            return;
        }
        // Rounded up, so 0.4 ms left waits 1 ms; rounded down it would be 0 and the loop would
        // spin until the deadline.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
        // Wakes on socket activity or curl's own timers, whichever comes first.
        curl_multi_poll(static_cast<CURLM*>(_multi), nullptr, 0, static_cast<int>(left.count()), nullptr);
        // Callbacks run here and may start new requests, so the loop looks at the map again on
        // every round.
        poll();
    }
}

void CurlHttpClient::wait(std::chrono::milliseconds max) {
    if (_transfers.empty()) return;
    int running = 0;
    // Gives new requests a first push, so that there are sockets to wait on. Nothing is delivered
    // here; finished replies stay queued in libcurl until the next poll.
    curl_multi_perform(static_cast<CURLM*>(_multi), &running);
    curl_multi_poll(static_cast<CURLM*>(_multi), nullptr, 0, static_cast<int>(max.count()), nullptr);
}

}  // namespace eng
