/*
 * Drives the queue with hand-picked times passed to tick and compares the callbacks it makes with
 * an expected log. A task is added under a queue name, starts on a tick, and completes on a later
 * tick once its duration has passed. Cancelling, clearing or losing the owner takes it out by
 * other routes, with other callbacks or none. No real clock is read, so the results depend only on
 * the tick values and their order.
 */
#include "client/app/manager/UiManagerTaskQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
struct Recorder {
    std::vector<std::string> log;
    QueueTask task(const std::string& name, double duration) {
        QueueTask t;
        t.taskDuration = duration;
        // The callbacks keep the Recorder's address, so it must stay in place while the queue can
        // still call them.
        t.func = [this, name](const eng::Value&) { log.push_back("start " + name); };
        t.completeFunc = [this, name](const QueueTask&) { log.push_back("done " + name); };
        t.deleteFunc = [this, name] { log.push_back("delete " + name); };
        t.breakFunc = [this, name] { log.push_back("break " + name); };
        return t;
    }
};
using Log = std::vector<std::string>;
}  // namespace

TEST(UiManagerTaskQueue, TasksOfOneQueueRunInTurnOthersBeside) {
    UiManagerTaskQueue q;
    Recorder r;
    q.add("a", r.task("a1", 0.5));
    q.add("a", r.task("a2", 0));
    q.add("b", r.task("b1", 0.1));
    int k = 0;
    // Dividing a whole counter gives exactly 0.5 at step 50. Adding 0.01 fifty times could land
    // beside it and flip the strict comparison.
    auto step = [&] { q.tick(++k / 100.0); };
    q.tick(0);  // a1, b1 start
    EXPECT_EQ(r.log, (Log{"start a1", "start b1"}));
    for (int i = 0; i < 50; ++i) step();
    // b1 completed long ago, a1 still runs (0.5 s not yet strictly passed on the tick at 0.5).
    EXPECT_EQ(r.log, (Log{"start a1", "start b1", "done b1"}));
    EXPECT_FALSE(q.hasQueue("b"));
    // Completion and the next start take separate ticks: a1 is done at 0.51, a2 starts at 0.52
    // and, with duration 0, is done at 0.53.
    step();
    EXPECT_EQ(r.log.back(), "done a1");
    step();
    EXPECT_EQ(r.log.back(), "start a2");
    step();
    EXPECT_EQ(r.log.back(), "done a2");
    EXPECT_TRUE(q.empty());
}

TEST(UiManagerTaskQueue, CancelRunningBreaksWaitingDeletes) {
    UiManagerTaskQueue q;
    Recorder r;
    int a1 = q.add("a", r.task("a1", 1));
    int a2 = q.add("a", r.task("a2", 1));
    q.add("a", r.task("a3", 1));
    q.tick(0);
    // The waiting task goes first, while a1 still holds the front, so one log shows both the
    // delete and the break callback.
    q.cancel(a2);
    q.cancel(a1);
    q.cancel(12345);  // unknown: nothing
    EXPECT_EQ(r.log, (Log{"start a1", "delete a2", "break a1"}));
    q.tick(0.01);
    EXPECT_EQ(r.log.back(), "start a3");
    EXPECT_EQ(q.size("a"), 1u);
}

TEST(UiManagerTaskQueue, IdsWrapAfterTheMaximum) {
    UiManagerTaskQueue q;
    q.CUR_TASK_IDX = UiManagerTaskQueue::MAX_TASK_IDX;
    Recorder r;
    EXPECT_EQ(q.add("a", r.task("x", 0)), 2000000);
    EXPECT_EQ(q.add("a", r.task("y", 0)), 1);
    EXPECT_EQ(q.add("a", r.task("z", 0)), 2);
}

TEST(UiManagerTaskQueue, SurvivesCallbacksThatChangeTheQueues) {
    UiManagerTaskQueue q;
    Log log;
    QueueTask clearer;
    clearer.func = [&](const eng::Value&) {
        log.push_back("clear");
        q.clearQueue("a");
        q.clearQueue("b");
    };
    QueueTask adder;
    int selfId = 0;
    // selfId is captured by reference because add returns the id only after this function has been
    // moved into the queue.
    adder.func = [&](const eng::Value&) {
        log.push_back("add");
        QueueTask t;
        t.func = [&](const eng::Value&) { log.push_back("added ran"); };
        q.add("c", std::move(t));
        q.cancel(selfId);  // cancels itself while running
    };
    adder.breakFunc = [&] { log.push_back("self break"); };
    QueueTask other;
    other.func = [&](const eng::Value&) { log.push_back("b ran"); };
    q.add("a", std::move(clearer));
    q.add("b", std::move(other));
    selfId = q.add("d", std::move(adder));
    q.tick(0);
    q.tick(0.01);
    // "b" never ran: "a"'s task cleared it first (map order a, b, d); the added queue runs later.
    EXPECT_EQ(log, (Log{"clear", "add", "self break", "added ran"}));
}

TEST(UiManagerTaskQueue, DropsTasksWhoseOwnerIsGone) {
    UiManagerTaskQueue q;
    Recorder r;
    auto owner = std::make_shared<int>(1);
    QueueTask t = r.task("owned", 0);
    // The weak pointer shares the owner's control block, so it expires at owner.reset() although
    // its type is void.
    t.instance = std::weak_ptr<void>(owner);
    int id = q.add("a", std::move(t));
    q.tick(0);
    EXPECT_EQ(r.log, (Log{"start owned"}));
    owner.reset();
    // With duration 0 the task would be due here, so the missing "done owned" comes from the owner
    // alone.
    q.tick(0.01);
    EXPECT_EQ(r.log, (Log{"start owned"}));  // no completion for a gone owner
    EXPECT_TRUE(q.empty());
    q.cancel(id);
}
