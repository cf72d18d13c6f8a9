#pragma once
// The shared scene fixture, with drags and touch-phase names for the widget tests.
#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"
#include "tests/support/SceneFixture.h"

class UiFixture : public SceneFixture {
protected:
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
};
