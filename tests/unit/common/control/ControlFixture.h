#pragma once
// A running scene on the manual clock, touches delivered at once, and a recording audio
// backend so that click sounds can be counted.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "client/app/manager/SoundManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"

class ControlFixture : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::resetForTests();
        eng::FileUtils::instance().setInstalledRoot(HALL_PACKAGE_DIR);
        audio = std::make_shared<eng::RecordingAudioBackend>();
        eng::AudioEngine::instance().setBackend(audio);
        scene = eng::Scene::create();
        eng::Director::instance().runWithScene(scene);
    }
    void TearDown() override {
        eng::AudioEngine::instance().setBackend(nullptr);
        eng::Director::resetForTests();
    }

    static void touch(eng::EventTouch::Phase phase, eng::Vec2 at) {
        eng::Director::instance().getEventDispatcher().dispatchTouch(phase, at);
    }
    static void tap(eng::Vec2 at) {
        touch(eng::EventTouch::Phase::Began, at);
        touch(eng::EventTouch::Phase::Ended, at);
    }
    int clicks() const {
        const auto& j = audio->journal();
        return static_cast<int>(std::count_if(j.begin(), j.end(), [](const std::string& e) {
            return e.find(SoundManager::CLICK_SOUND) != std::string::npos;
        }));
    }

    std::shared_ptr<eng::RecordingAudioBackend> audio;
    std::shared_ptr<eng::Scene> scene;
};
