#pragma once
// The real loop of the desktop build: window input to the director, one frame per
// animation interval, until the director ends or `keepGoing` says stop.
#include <chrono>
#include <functional>
#include <string>

namespace eng::driver {

struct LoopOptions {
    bool pollWindowEvents = true;  // false headless: there is no window to read
    double maxSeconds = 0;         // > 0: stop after this long (headless safety net)
    // The rest of each frame, until the next one is due: sleeps unless given (the client
    // hands it to its HTTP service, which finishes transfers in that time).
    std::function<void(std::chrono::steady_clock::time_point nextFrame)> idle;
};

// Interrupted: Ctrl-C (SIGINT) or SIGTERM arrived; the caller still ends the run cleanly.
enum class LoopEnd { DirectorEnded, StoppedByCaller, TimedOut, WindowClosed, Interrupted };

LoopEnd runDesktopLoop(const LoopOptions& options, const std::function<bool()>& keepGoing);

// Why no window can be seen here ("DISPLAY is not set", ...), or empty when one can. Without a
// display SDL quietly falls back to a video driver that draws nowhere, so that counts as none.
std::string noDisplayReason();

}  // namespace eng::driver
