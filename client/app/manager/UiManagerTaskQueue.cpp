/*
 * Runs timed tasks in queues by key, one at a time in each, driven by tick. A task at the head is
 * started on one tick and removed on a later one when its time has passed. Whether endTimestamp is
 * set separates running from waiting tasks, for tick as well as for cancel, which finds a task by
 * the number add returned. Slots are shared, so a callback may change or clear the queues while
 * its own task is still in use.
 */
#include "client/app/manager/UiManagerTaskQueue.h"

#include <algorithm>

namespace {
// The owner is gone: the task must not run any callback.
bool ownerGone(const QueueTask& t) { return t.instance && t.instance->expired(); }
}  // namespace

int UiManagerTaskQueue::add(const std::string& key, QueueTask task) {
    task.taskIdx = CUR_TASK_IDX;
    task.endTimestamp.reset();
    // Numbers restart at 1 after MAX_TASK_IDX.
    CUR_TASK_IDX = CUR_TASK_IDX >= MAX_TASK_IDX ? 1 : CUR_TASK_IDX + 1;
    int id = task.taskIdx;
    _queueData[key].push_back(std::make_shared<Slot>(Slot{std::move(task)}));
    return id;
}

void UiManagerTaskQueue::clearQueue(const std::string& key) { _queueData.erase(key); }

std::size_t UiManagerTaskQueue::size(const std::string& key) const {
    auto it = _queueData.find(key);
    return it == _queueData.end() ? 0 : it->second.size();
}

void UiManagerTaskQueue::removeSlot(const std::string& key, const std::shared_ptr<Slot>& slot) {
    auto it = _queueData.find(key);
    if (it == _queueData.end()) return;
    it->second.remove(slot);
    if (it->second.empty()) _queueData.erase(it);
}

void UiManagerTaskQueue::cancel(int taskIdx) {
    for (auto& [key, queue] : _queueData) {
        auto it = std::find_if(queue.begin(), queue.end(),
                               [&](const std::shared_ptr<Slot>& s) { return s->task.taskIdx == taskIdx; });
        if (it == queue.end()) continue;
        std::shared_ptr<Slot> slot = *it;
        std::string k = key;
        // Taken out first, so that a callback that touches the queues sees a consistent state.
        removeSlot(k, slot);
        const QueueTask& t = slot->task;
        if (ownerGone(t)) return;
        // Holds the owner until the callback has returned.
        auto keep = t.instance ? t.instance->lock() : nullptr;
        // A started task gets breakFunc, a waiting one deleteFunc.
        if (t.endTimestamp) {
            if (t.breakFunc) t.breakFunc();
        } else if (t.deleteFunc) {
            t.deleteFunc();
        }
        return;
    }
}

void UiManagerTaskQueue::tick(double now) {
    // Keys are copied because callbacks may add or erase queues during the loop.
    std::vector<std::string> keys;
    keys.reserve(_queueData.size());
    for (auto& [key, q] : _queueData) keys.push_back(key);
    for (const auto& key : keys) {
        auto it = _queueData.find(key);
        if (it == _queueData.end() || it->second.empty()) continue;  // cleared by an earlier callback
        std::shared_ptr<Slot> head = it->second.front();
        QueueTask& t = head->task;
        if (ownerGone(t)) {
            removeSlot(key, head);
            continue;
        }
        if (!t.endTimestamp) {
            // Set before func runs, so a cancel from inside func already counts as a break.
            t.endTimestamp = now + t.taskDuration;
            auto keep = t.instance ? t.instance->lock() : nullptr;
            if (t.func) t.func(t.arg);
        } else if (now > *t.endTimestamp) {
            removeSlot(key, head);
            auto keep = t.instance ? t.instance->lock() : nullptr;
            if (t.completeFunc) t.completeFunc(t);
        }
    }
}
