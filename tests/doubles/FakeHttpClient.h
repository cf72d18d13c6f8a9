#pragma once
// A scripted HttpClient for unit tests of callers: it records what was asked and answers only
// what the test scripts, in the order the test completes the requests, inside poll().
#include <deque>
#include <vector>

#include "engine/platform/HttpClient.h"

namespace eng {

class FakeHttpClient final : public HttpClient {
public:
    struct Request {
        HttpRequestId id = 0;
        HttpMethod method = HttpMethod::Get;
        std::string url;
        std::string body;
        bool finished = false;  // completed, failed or cancelled
        std::size_t maxBodyBytes = HttpOptions::kDefaultMaxBodyBytes;
    };

    HttpRequestId get(std::string url, HttpCallback done, HttpOwner owner = {}, HttpOptions options = {}) override;
    HttpRequestId post(std::string url, std::string formBody, HttpCallback done, HttpOwner owner = {},
                       HttpOptions options = {}) override;
    void cancel(HttpRequestId id) override;
    void poll() override;
    std::size_t pending() const override;
    void setSettings(const HttpSettings& settings) override { _settings = settings; }
    const HttpSettings& settings() const { return _settings; }

    // Every request asked for, in order.
    const std::vector<Request>& requests() const { return _requests; }
    const Request* last() const { return _requests.empty() ? nullptr : &_requests.back(); }

    // Automatic answer for later requests whose address (without query) equals urlWithoutQuery,
    // or, when it ends in "*", starts with the part before the "*". Completed at once.
    void script(std::string urlWithoutQuery, HttpResponse response);

    // Completes one pending request; answers reach callers at the next poll(), in the order of
    // these calls (so a test can complete requests out of their sending order). A body longer
    // than the request's limit arrives as the failed request the real client makes of it.
    bool reply(HttpRequestId id, long status, std::string body = {});
    bool failTransport(HttpRequestId id, std::string error = "transport failure");
    // The oldest pending request, 0 when none.
    HttpRequestId oldestPending() const;

private:
    struct Entry {
        HttpCallback done;
        HttpOwner owner;
        bool hasOwner = false;
    };
    struct Script {
        std::string pattern;
        HttpResponse response;
    };
    HttpRequestId add(HttpMethod method, std::string url, std::string body, HttpCallback done, HttpOwner owner,
                      HttpOptions options);
    bool finish(HttpRequestId id, HttpResponse response);
    std::vector<Request> _requests;
    std::vector<Entry> _entries;  // index = id - 1
    std::vector<Script> _scripts;
    std::deque<std::pair<HttpRequestId, HttpResponse>> _done;
    HttpSettings _settings;
};

}  // namespace eng
