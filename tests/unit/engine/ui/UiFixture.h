#pragma once
// A running scene on the manual clock, and touches delivered at once.
#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::resetForTests();
        scene = eng::Scene::create();
        eng::Director::instance().runWithScene(scene);
    }
    void TearDown() override { eng::Director::resetForTests(); }

    static void touch(eng::EventTouch::Phase phase, eng::Vec2 at) {
        eng::Director::instance().getEventDispatcher().dispatchTouch(phase, at);
    }
    static void tap(eng::Vec2 at) {
        touch(eng::EventTouch::Phase::Began, at);
        touch(eng::EventTouch::Phase::Ended, at);
    }
    // A drag in small steps, as a finger reports it.
    static void drag(eng::Vec2 from, eng::Vec2 to, int steps = 10, bool release = true) {
        touch(eng::EventTouch::Phase::Began, from);
        for (int i = 1; i <= steps; ++i) {
            eng::Director::instance().stepManual(1.0 / 60);
            touch(eng::EventTouch::Phase::Moved,
                  from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
        }
        if (release) touch(eng::EventTouch::Phase::Ended, to);
    }
    static std::string name(eng::Widget::TouchEventType t) {
        switch (t) {
            case eng::Widget::TouchEventType::BEGAN: return "began";
            case eng::Widget::TouchEventType::MOVED: return "moved";
            case eng::Widget::TouchEventType::ENDED: return "ended";
            case eng::Widget::TouchEventType::CANCELED: return "cancelled";
        }
        return "?";
    }

    std::shared_ptr<eng::Scene> scene;
};
