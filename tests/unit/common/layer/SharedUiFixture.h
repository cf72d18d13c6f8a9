/*
 * Gives each test its own surroundings and the means to read what happened in them. SetUp points
 * the engine's shared objects at a temporary folder and at fakes, resets UiManager and starts
 * recording events; TearDown detaches all of that again. A derived fixture calls this SetUp before
 * its own steps and this TearDown after them. Between the two, a test opens windows, steps frames
 * and reads the running scene, the fakes and the sent list.
 */
#pragma once
// The real shared windows on the shared scene fixture: the installed package's
// layouts, a store and writable folder of the test's own, the HTTP fake, a recording audio
// backend, and a log of every "CUSTOM" event.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "client/app/manager/UiManager.h"
#include "client/cmd/CMD.h"
#include "client/common/layer/AlertLayer.h"
#include "client/common/node/MsgTipsNode.h"
#include "client/rcs/Utils.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Director.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "tests/doubles/FakeHttpClient.h"
#include "tests/support/SceneFixture.h"

namespace sharedui {

// One recorded event, kept as values so that it can be checked after the event is gone.
struct Sent {
    std::string cmd;
    eng::Value data;
};

class Fixture : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // mkdtemp replaces the six X in place, so the pattern must be a writable string, and the
        // result is a new folder for each test.
        std::string pattern = "/tmp/hall_sharedui_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        tmp = pattern;
        auto& files = eng::FileUtils::instance();
        files.setInstalledRoot(HALL_PACKAGE_DIR);
        files.setWritablePath(tmp + "/writable");
        eng::FileUtils::makeFolders(tmp + "/writable");
        files.resetSearchPaths();
        eng::UserDefault::instance().open(tmp + "/store.json");
        // The fixture keeps its own pointer to the fake, so a test can list the requests and
        // answer them.
        http = std::make_shared<eng::FakeHttpClient>();
        eng::HttpClient::setShared(http);
        audio = std::make_shared<eng::RecordingAudioBackend>();
        eng::AudioEngine::instance().setBackend(audio);
        UiManager::Instance().resetForTests();
        // An event that carries no CustomEvt gives null and is not recorded. The listener captures
        // this, so it must not outlive the fixture.
        recorder = eng::EventListenerCustom::create(std::string(CMD::CUSTOM), [this](eng::EventCustom* e) {
            if (const CustomEvt* evt = Utils::utils::customEvtOf(e))
                sent.push_back({evt->_cmd.toString(), evt->_usedata.value()});
        });
        eng::Director::instance().getEventDispatcher().addEventListenerWithFixedPriority(recorder, 0);
    }
    void TearDown() override {
        // Removed first, so that nothing sent during the rest of the teardown is recorded.
        eng::Director::instance().getEventDispatcher().removeEventListener(recorder);
        UiManager::Instance().resetForTests();
        eng::HttpClient::setShared(nullptr);
        eng::AudioEngine::instance().setBackend(nullptr);
        // The path is cleared before its folder is deleted.
        eng::FileUtils::instance().setWritablePath("");
        eng::FileUtils::remove(tmp);
        SceneFixture::TearDown();
    }

    void frame() { step(1.0 / 60.0); }
    // The first child of the running scene of that class.
    template <class T>
    T* onScene() const {
        // Looks at direct children only, in their order, and gives null when none fits. A derived
        // class matches too.
        for (const auto& c : scene->getChildren())
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    int countOnScene() const {
        int n = 0;
        // Each match adds true, that is 1.
        for (const auto& c : scene->getChildren()) n += dynamic_cast<T*>(c.get()) != nullptr;
        return n;
    }
    // The texts of the toasts on screen, oldest first, and of the alert shown ("" for none).
    std::vector<std::string> toasts() const {
        std::vector<std::string> out;
        for (const auto& c : scene->getChildren())
            if (dynamic_cast<MsgTipsNode*>(c.get()))
                out.push_back(dynamic_cast<eng::Text*>(c->findDescendantByName("txt_msg"))->getString());
        return out;
    }
    std::string alertText() const {
        // Only the first alert on the scene is read.
        auto* alert = onScene<AlertLayer>();
        return alert ? dynamic_cast<eng::Text*>(alert->findDescendantByName("txt_msg"))->getString() : std::string();
    }
    // The newest toast's text, "" when none.
    std::string lastToast() const {
        auto all = toasts();
        return all.empty() ? std::string() : all.back();
    }
    std::vector<std::string> sentNames() const {
        std::vector<std::string> v;
        for (const auto& s : sent) v.push_back(s.cmd);
        return v;
    }

    std::string tmp;
    std::shared_ptr<eng::FakeHttpClient> http;
    std::shared_ptr<eng::RecordingAudioBackend> audio;
    std::shared_ptr<eng::EventListenerCustom> recorder;
    // Filled since SetUp in the order of sending, and not cleared between the steps of a test.
    std::vector<Sent> sent;
};

}  // namespace sharedui
