#pragma once
// HttpClient on libcurl's multi interface: all transfers advance inside poll() and, between
// frames, inside serviceUntil(), both on the main thread; nothing runs on another thread.
// Only http and https addresses are fetched.
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "engine/platform/HttpClient.h"

namespace eng {

class CurlHttpClient final : public HttpClient {
public:
    explicit CurlHttpClient(HttpSettings settings = {});
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    HttpRequestId get(std::string url, HttpCallback done, HttpOwner owner = {}, HttpOptions options = {}) override;
    HttpRequestId post(std::string url, std::string formBody, HttpCallback done, HttpOwner owner = {},
                       HttpOptions options = {}) override;
    void cancel(HttpRequestId id) override;
    void poll() override;
    std::size_t pending() const override;
    void wait(std::chrono::milliseconds max) override;
    void serviceUntil(std::chrono::steady_clock::time_point deadline) override;
    void setSettings(const HttpSettings& settings) override { _settings = settings; }

private:
    struct Transfer;
    HttpRequestId start(HttpMethod method, std::string url, std::string body, HttpCallback done, HttpOwner owner,
                        HttpOptions options);
    void* _multi = nullptr;  // CURLM*
    HttpSettings _settings;
    HttpRequestId _nextId = 1;
    std::map<HttpRequestId, std::unique_ptr<Transfer>> _transfers;
    // Finished in this poll but cancelled by an earlier callback of the same poll.
    std::set<HttpRequestId> _cancelledInDelivery;
    bool _delivering = false;
};

}  // namespace eng
