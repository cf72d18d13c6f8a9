#pragma once
// A fresh director on the manual clock with a running scene, the start of every test that puts
// nodes on screen. Time moves only when the test steps it; touches are delivered at once.
// Fixtures with more to set up derive from it and call SceneFixture::SetUp() first.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Director.h"
#include "engine/event/EventDispatcher.h"
#include "engine/math/Geometry.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::resetForTests();
        scene = eng::Scene::create();
        eng::Director::instance().runWithScene(scene);
    }
    void TearDown() override { eng::Director::resetForTests(); }

    static eng::Director& d() { return eng::Director::instance(); }
    // Runs the main loop for `seconds` in frames of `frame` seconds.
    static void step(double seconds, double frame = 1.0 / 60.0) { d().stepManual(seconds, frame); }
    static void touch(eng::EventTouch::Phase phase, eng::Vec2 at) { d().getEventDispatcher().dispatchTouch(phase, at); }
    static void tap(eng::Vec2 at) {
        touch(eng::EventTouch::Phase::Began, at);
        touch(eng::EventTouch::Phase::Ended, at);
    }
    static eng::Vec2 centreOf(const eng::Node* n) {
        return n->convertToWorldSpace({n->getContentSize().width / 2, n->getContentSize().height / 2});
    }
    // Taps the middle of a node.
    static void tap(const eng::Node* n) {
        ASSERT_NE(n, nullptr);
        tap(centreOf(n));
    }

    std::shared_ptr<eng::Scene> scene;
};
