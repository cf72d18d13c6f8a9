#pragma once
// The real loop of the desktop build: window input to the director, one frame per
// animation interval, until the director ends or `keepGoing` says stop.
#include <chrono>
#include <functional>

namespace eng::driver {

struct LoopOptions {
    bool pollWindowEvents = true;  // false headless: there is no window to read
    double maxSeconds = 0;         // > 0: stop after this long (headless safety net)
    // The rest of each frame, until the next one is due: sleeps unless given (the client
    // hands it to its HTTP service, which finishes transfers in that time).
    std::function<void(std::chrono::steady_clock::time_point nextFrame)> idle;
};

enum class LoopEnd { DirectorEnded, StoppedByCaller, TimedOut, WindowClosed };

LoopEnd runDesktopLoop(const LoopOptions& options, const std::function<bool()>& keepGoing);

}  // namespace eng::driver
