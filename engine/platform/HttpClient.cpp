/*
 * Keeps the process-wide client in one slot that is filled on first use, and adds the plain idle
 * wait and the body limit's error text.
 */
#include "engine/platform/HttpClient.h"

#include <thread>

#include "engine/platform/CurlHttpClient.h"

namespace eng {
namespace {
std::shared_ptr<HttpClient>& sharedSlot() {
    static std::shared_ptr<HttpClient> client;
    return client;
}
}  // namespace

HttpClient& HttpClient::instance() {
    auto& slot = sharedSlot();
    // An empty slot is filled again, so setShared(nullptr) brings back a CurlHttpClient at the
    // next call.
    if (!slot) slot = std::make_shared<CurlHttpClient>();
    return *slot;
}

void HttpClient::setShared(std::shared_ptr<HttpClient> client) { sharedSlot() = std::move(client); }

void HttpClient::serviceUntil(std::chrono::steady_clock::time_point deadline) {
    std::this_thread::sleep_until(deadline);
}

std::string bodyLimitError(std::size_t maxBodyBytes) {
    return "reply body over its limit of " + std::to_string(maxBodyBytes) + " bytes";
}

}  // namespace eng
