#include "client/base/WeakCall.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Value.h"
#include "engine/scene/Node.h"

namespace {

std::vector<std::string> g_calls;

class Owner : public eng::Node {
public:
    void plain() { g_calls.push_back("plain"); }
    void withArgs(const std::string& s, int n) { g_calls.push_back(s + std::to_string(n)); }
    bool answer() { return true; }
    // Drops the last strong handle to itself while it runs.
    void dropSelf() {
        holder->reset();
        g_calls.push_back("still here " + getName());
    }
    std::shared_ptr<Owner>* holder = nullptr;
};

// Not a node: any class that shares itself.
class Plain : public std::enable_shared_from_this<Plain> {
public:
    int hits = 0;
    void hit() { ++hits; }
};

}  // namespace

TEST(WeakCall, RunsWhileTheOwnerLivesAndPassesWhatTheMethodTakes) {
    g_calls.clear();
    auto owner = std::make_shared<Owner>();
    std::function<void(const eng::Value&)> button = weakCall(owner.get(), &Owner::plain);
    std::function<void(const std::string&, int)> twoArgs = weakCall(owner.get(), &Owner::withArgs);
    std::function<bool(int)> touchBegan = weakCall(owner.get(), &Owner::answer);
    std::function<void(float)> lambda = weakCall(
        owner.get(), [](Owner&, float dt) { g_calls.push_back("lambda " + std::to_string(int(dt))); });

    button(eng::Value(1));  // the parameter is dropped: plain() takes none
    twoArgs("n=", 3);
    EXPECT_TRUE(touchBegan(0));
    lambda(2.f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"plain", "n=3", "lambda 2"}));

    owner.reset();
    g_calls.clear();
    button(eng::Value(1));
    twoArgs("n=", 3);
    EXPECT_FALSE(touchBegan(0));  // a gone owner answers the default
    lambda(2.f);
    EXPECT_TRUE(g_calls.empty());
}

TEST(WeakCall, TheOwnerOutlivesItsOwnCallback) {
    g_calls.clear();
    auto owner = std::make_shared<Owner>();
    owner->setName("owner");
    owner->holder = &owner;
    std::weak_ptr<Owner> watch = owner;
    auto call = weakCall(owner.get(), &Owner::dropSelf);
    call();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"still here owner"}));
    EXPECT_TRUE(watch.expired());  // gone once the call has returned
}

TEST(WeakCall, AnyClassThatSharesItselfAndOwnersNotYetShared) {
    auto plain = std::make_shared<Plain>();
    auto hit = weakCall(plain.get(), &Plain::hit);
    hit();
    hit(42, "ignored");
    EXPECT_EQ(plain->hits, 2);

    // Not held by a shared_ptr (yet): the callback never runs rather than throwing.
    Plain onStack;
    auto never = weakCall(&onStack, &Plain::hit);
    never();
    EXPECT_EQ(onStack.hits, 0);
    Plain* none = nullptr;
    weakCall(none, &Plain::hit)();
}
