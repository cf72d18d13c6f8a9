#pragma once
// The timed task queue of UiManager: named first-in-first-out queues, each task running
// for a fixed time before the next of its queue starts. The owner (UiManager) drives
// tick() from one 0.01 s timer while any queue exists.
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Value.h"

struct QueueTask {
    int taskIdx = 0;
    double taskDuration = 0;
    std::function<void(const eng::Value& arg)> func;
    std::function<void(const QueueTask& task)> completeFunc;
    std::function<void()> deleteFunc;
    std::function<void()> breakFunc;
    // When set, the task belongs to this object: its callbacks run only while it lives,
    // and a task whose owner has gone is dropped without any callback.
    std::optional<std::weak_ptr<void>> instance;
    eng::Value arg;
    std::optional<double> endTimestamp;
};

class UiManagerTaskQueue {
public:
    static constexpr int MAX_TASK_IDX = 2000000;

    // Appends a task to the queue of key; returns its id.
    int add(const std::string& key, QueueTask task);
    // Drops the queue of key without any callback.
    void clearQueue(const std::string& key);
    // Cancels one task: breakFunc when it has started, deleteFunc when it has not.
    void cancel(int taskIdx);
    // One timer step at time now (seconds).
    void tick(double now);

    bool empty() const { return _queueData.empty(); }
    bool hasQueue(const std::string& key) const { return _queueData.count(key) != 0; }
    std::size_t size(const std::string& key) const;

    // The id that the next task gets.
    int CUR_TASK_IDX = 1;

private:
    struct Slot {
        QueueTask task;
    };
    using Queue = std::list<std::shared_ptr<Slot>>;
    // Removes the slot from its queue (if still there) and drops an emptied queue.
    void removeSlot(const std::string& key, const std::shared_ptr<Slot>& slot);

    std::map<std::string, Queue> _queueData;
};
