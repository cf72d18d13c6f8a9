/*
 * Keeps timers in a map by handle and fires the due ones from update. Callbacks may add or remove
 * timers freely, because update walks a snapshot of handles and looks each one up again after a
 * call. Pause state is kept per target, shared by its timers, and beginFrame's counter separates
 * new timers from those ready to count time.
 */
#include "engine/core/Scheduler.h"

#include "engine/scene/Node.h"

namespace eng {

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

TimerHandle Scheduler::add(Node* target, Callback cb, float interval, unsigned times, float delay) {
    if (!cb) return 0;
    Timer t;
    t.cb = std::move(cb);
    t.target = NodeRef(target);
    // The node's state is read only when its target is not yet tracked; later timers share the
    // existing entry, so adding one does not resume a paused target.
    if (target && !_pausedTargets.count(target)) _pausedTargets[target] = !target->isRunning();
    t.interval = interval < 0 ? 0 : interval;
    t.delay = delay < 0 ? 0 : delay;
    t.times = times;
    t.createdFrame = _frame;
    TimerHandle h = _nextHandle++;
    _timers.emplace(h, std::move(t));
    return h;
}

TimerHandle Scheduler::schedule(Callback cb, float interval, unsigned times, float delay) {
    return add(nullptr, std::move(cb), interval, times, delay);
}
TimerHandle Scheduler::scheduleOnce(Callback cb, float delay) { return add(nullptr, std::move(cb), 0, 1, delay); }
TimerHandle Scheduler::scheduleNextFrame(Callback cb) { return add(nullptr, std::move(cb), 0, 1, 0); }

TimerHandle Scheduler::schedule(Node* target, Callback cb, float interval, unsigned times, float delay) {
    return add(target, std::move(cb), interval, times, delay);
}
TimerHandle Scheduler::scheduleOnce(Node* target, Callback cb, float delay) {
    return add(target, std::move(cb), 0, 1, delay);
}
TimerHandle Scheduler::scheduleNextFrame(Node* target, Callback cb) { return add(target, std::move(cb), 0, 1, 0); }

void Scheduler::unschedule(TimerHandle handle) { _timers.erase(handle); }

// The pause entry goes too, so the next timer added for this node reads its running state afresh.
void Scheduler::unscheduleAllForTarget(const Node* target) {
    if (!target) return;
    for (auto it = _timers.begin(); it != _timers.end();) {
        if (it->second.target.get() == target) it = _timers.erase(it);
        else ++it;
    }
    _pausedTargets.erase(target);
}

void Scheduler::unscheduleAll() {
    _timers.clear();
    _pausedTargets.clear();
}

bool Scheduler::isScheduled(TimerHandle handle) const { return _timers.count(handle) != 0; }

std::size_t Scheduler::timerCountForTarget(const Node* target) const {
    std::size_t n = 0;
    for (auto& [h, t] : _timers)
        if (t.target.get() == target) ++n;
    return n;
}

// Only targets with timers are tracked; a new timer reads its node's state when added.
void Scheduler::pauseTarget(const Node* target) {
    auto it = _pausedTargets.find(target);
    if (it != _pausedTargets.end()) it->second = true;
}

void Scheduler::resumeTarget(const Node* target) {
    if (!target) return;
    auto it = _pausedTargets.find(target);
    if (it != _pausedTargets.end()) it->second = false;
}

bool Scheduler::isTargetPaused(const Node* target) const {
    auto it = _pausedTargets.find(target);
    return it != _pausedTargets.end() && it->second;
}

void Scheduler::beginFrame() { ++_frame; }

void Scheduler::update(float dt) {
    if (dt < 0) dt = 0;
    std::vector<TimerHandle> handles;
    handles.reserve(_timers.size());
    // Timers created since beginFrame carry the current number and are left out; those created
    // between frames carry the previous one and take part.
    for (auto& [h, t] : _timers)
        if (t.createdFrame < _frame) handles.push_back(h);

    for (TimerHandle h : handles) {
        auto it = _timers.find(h);
        if (it == _timers.end()) continue;
        Timer* t = &it->second;
        std::shared_ptr<Node> keepAlive;
        if (t->target) {
            // An expired target differs from the empty one of a global timer: its node is gone, so
            // the timer is removed without firing.
            if (t->target.expired()) {
                _timers.erase(it);
                continue;
            }
            keepAlive = t->target.lock();
            // Skipped before elapsed grows, so paused time does not count and causes no burst of
            // calls on resume.
            if (isTargetPaused(t->target.get())) continue;
        }
        t->elapsed += dt;
        // Each pass fires once; a long frame fires once per elapsed period.
        while (true) {
            // With delay 0.25, interval 0.1 and a step of 0.5, the callback gets 0.25, 0.1 and
            // 0.1; the remaining 0.05 carries over to the next frame.
            float due = t->delayDone ? t->interval : (t->delay > 0 ? t->delay : t->interval);
            if (t->elapsed + 1e-5f < due) break;  // float frame steps may fall short by a rounding error
            float fireDt = due == 0 ? t->elapsed : due;
            t->elapsed -= due;
            t->delayDone = true;
            ++t->fired;
            bool last = t->times != kForever && t->fired >= t->times;
            // The callback may unschedule itself or others, or schedule more: copy it first.
            Callback cb = t->cb;
            // A finished timer is erased before its last call, so isScheduled is already false
            // inside the callback. From here t is invalid, hence the break right after the call.
            if (last) _timers.erase(h);
            cb(fireDt);
            if (last) break;
            it = _timers.find(h);
            if (it == _timers.end()) break;
            t = &it->second;
            // The callback may have paused its own target, which ends the catch-up at once and
            // keeps the remaining time.
            if (t->target && isTargetPaused(t->target.get())) break;
            // A zero interval fires once per frame, whatever the step.
            if (t->interval == 0) {
                // With a due time of 0 the loop would never end without this break. Clearing
                // elapsed drops any time left over from the initial delay.
                t->elapsed = 0;
                break;
            }
        }
    }
}

}  // namespace eng
