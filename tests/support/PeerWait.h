#pragma once
// Game time that runs on while a real peer (the stand-in over loopback) answers: the one loop
// of the integration fixtures, so that each states only its pace.
#include <chrono>
#include <functional>
#include <thread>

#include "engine/core/Director.h"
#include "engine/platform/HttpClient.h"

namespace peerwait {

// Until `done` holds or `realLimit` of real time has passed: after each `realStep` of real
// time (in which the HTTP service, when it has transfers in flight, takes what has come), one
// manual frame of `gameStep` seconds. The last answer of `done`.
inline bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds realStep, double gameStep,
                      std::chrono::milliseconds realLimit = std::chrono::seconds(5)) {
    const auto deadline = std::chrono::steady_clock::now() + realLimit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (done()) return true;
        const auto stepEnd = std::chrono::steady_clock::now() + realStep;
        if (auto& http = eng::HttpClient::instance(); http.pending() > 0) http.wait(realStep);
        std::this_thread::sleep_until(stepEnd);
        eng::Director::instance().stepManual(gameStep, gameStep);
    }
    return done();
}

}  // namespace peerwait
