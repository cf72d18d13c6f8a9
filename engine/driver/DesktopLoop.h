#pragma once
// The real loop of the desktop build: window input to the director, one frame per
// animation interval, until the director ends or `keepGoing` says stop.
#include <functional>

namespace eng::driver {

struct LoopOptions {
    bool pollWindowEvents = true;  // false headless: there is no window to read
    double maxSeconds = 0;         // > 0: stop after this long (headless safety net)
};

enum class LoopEnd { DirectorEnded, StoppedByCaller, TimedOut, WindowClosed };

LoopEnd runDesktopLoop(const LoopOptions& options, const std::function<bool()>& keepGoing);

}  // namespace eng::driver
