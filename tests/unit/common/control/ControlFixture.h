/*
 * Puts a recorder behind the audio engine before each test and takes it off before the scene is
 * torn down, so derived fixtures must call this SetUp first and this TearDown last.
 */
#pragma once
// The shared scene fixture with the installed package and a recording audio backend, so that
// click sounds can be counted.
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
#include "tests/support/SceneFixture.h"

class ControlFixture : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        eng::FileUtils::instance().setInstalledRoot(HALL_PACKAGE_DIR);
        audio = std::make_shared<eng::RecordingAudioBackend>();
        eng::AudioEngine::instance().setBackend(audio);
    }
    void TearDown() override {
        eng::AudioEngine::instance().setBackend(nullptr);
        SceneFixture::TearDown();
    }
    // Counts the journal entries that contain the click sound's path. The journal starts fresh
    // with each test, so the number covers all clicks since SetUp.
    int clicks() const {
        const auto& j = audio->journal();
        return static_cast<int>(std::count_if(j.begin(), j.end(), [](const std::string& e) {
            return e.find(SoundManager::CLICK_SOUND) != std::string::npos;
        }));
    }

    std::shared_ptr<eng::RecordingAudioBackend> audio;
};
