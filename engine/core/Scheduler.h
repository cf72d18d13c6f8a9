#pragma once
// Global and per-node timers, addressed by handle.
//
// A timer fires after `delay` (or after `interval` when there is no delay), then every
// `interval` seconds, `times` calls in all (kForever for no end). An interval of 0 fires once
// per frame. Large frame steps catch up: the callback runs once per interval that elapsed.
// A timer created during a frame first counts time in the next frame ("next frame").
//
// Per-node timers pause while their node is off the running scene and resume when it comes
// back; they end when the node is cleaned up or destroyed. The node is kept alive while its
// own timer callback runs, even when the callback removes it.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/scene/NodeRef.h"

namespace eng {

class Node;

using TimerHandle = std::uint64_t;  // 0 is never a valid handle

class Scheduler {
public:
    using Callback = std::function<void(float dt)>;
    static constexpr unsigned kForever = 0;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Global timers.
    TimerHandle schedule(Callback cb, float interval, unsigned times = kForever, float delay = 0);
    TimerHandle scheduleOnce(Callback cb, float delay);
    TimerHandle scheduleNextFrame(Callback cb);

    // Timers bound to a node (paused while it is not running).
    TimerHandle schedule(Node* target, Callback cb, float interval, unsigned times = kForever, float delay = 0);
    TimerHandle scheduleOnce(Node* target, Callback cb, float delay);
    TimerHandle scheduleNextFrame(Node* target, Callback cb);

    void unschedule(TimerHandle handle);
    void unscheduleAllForTarget(const Node* target);
    void unscheduleAll();  // global and per-node
    bool isScheduled(TimerHandle handle) const;
    std::size_t timerCountForTarget(const Node* target) const;

    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);
    bool isTargetPaused(const Node* target) const;

    // Driven by the director: beginFrame() at the top of each frame, update() in the timer step.
    void beginFrame();
    void update(float dt);

private:
    struct Timer {
        Callback cb;
        NodeRef target;  // empty for global timers
        float interval = 0;
        float delay = 0;
        unsigned times = kForever;
        unsigned fired = 0;
        float elapsed = 0;
        bool delayDone = false;
        std::uint64_t createdFrame = 0;
    };
    TimerHandle add(Node* target, Callback cb, float interval, unsigned times, float delay);

    std::map<TimerHandle, Timer> _timers;                  // handle order = creation order
    std::unordered_map<const Node*, bool> _pausedTargets;  // target -> paused
    TimerHandle _nextHandle = 1;
    std::uint64_t _frame = 0;
};

}  // namespace eng
