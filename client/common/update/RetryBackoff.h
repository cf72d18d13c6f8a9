#pragma once
// How long a failed request of the update road waits before it is sent again: 0.5 s, doubled
// after each failure and held at 30 s, and 0.5 s again after a success. The road never gives
// up by itself, but retrying at once, without end, spins the CPU and hammers the hosts while
// the network is down.
#include <functional>

namespace eng {
class Node;
}

class RetryBackoff {
public:
    static constexpr double FIRST = 0.5;
    static constexpr double LONGEST = 30;

    // The wait for the retry now due; the one after it waits twice as long.
    double next();
    void succeeded() { _wait = FIRST; }
    double current() const { return _wait; }

    // Runs `again` after next() seconds as a timer of the owner: paused while it is off the
    // running scene, gone with it.
    void retryLater(eng::Node* owner, std::function<void()> again);

private:
    double _wait = FIRST;
};
