#pragma once
// The real loop of the desktop build: window input to the director, one frame per
// animation interval, until the director ends or `keepGoing` says stop.
#include <functional>
#include <string>

namespace eng::driver {

struct LoopOptions {
    bool pollWindowEvents = true;  // false headless: there is no window to read
    double maxSeconds = 0;         // > 0: stop after this long (headless safety net)
};

// Interrupted: Ctrl-C (SIGINT) or SIGTERM arrived; the caller still ends the run cleanly.
enum class LoopEnd { DirectorEnded, StoppedByCaller, TimedOut, WindowClosed, Interrupted };

LoopEnd runDesktopLoop(const LoopOptions& options, const std::function<bool()>& keepGoing);

// Why no window can be seen here ("DISPLAY is not set", ...), or empty when one can. Without a
// display SDL quietly falls back to a video driver that draws nowhere, so that counts as none.
std::string noDisplayReason();

}  // namespace eng::driver
