#pragma once
// The reward, mail, notice and rule windows on a fresh director and manual clock: the installed
// package, a store and writable folder of the test's own, the HTTP fake, a recording audio
// backend, a player id and hall addresses, and a log of every "CUSTOM" event.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "client/app/manager/DataManager.h"
#include "client/app/manager/UiManager.h"
#include "client/app/models/gameConfig.h"
#include "client/cmd/CMD.h"
#include "client/common/layer/GetThingsLayer.h"
#include "client/common/node/MsgTipsNode.h"
#include "client/rcs/Utils.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/cache/TextureCache.h"
#include "engine/core/Director.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/platform/FakeHttpClient.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"

namespace rewardstest {

inline constexpr std::int64_t UID = 10086;
inline constexpr const char* API = "http://hall.test:8080/mirelan/i/appinterface/";

struct Sent {
    std::string cmd;
    eng::Value data;
};

// Seconds since the epoch of a local date and time.
inline std::int64_t localTime(int year, int month, int day, int hour, int minute, int second = 0) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return std::int64_t(std::mktime(&t));
}

class Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = "/tmp/hall_rewards_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        tmp = pattern;
        eng::Director::resetForTests();
        auto& files = eng::FileUtils::instance();
        files.setInstalledRoot(HALL_PACKAGE_DIR);
        files.setWritablePath(tmp + "/writable");
        eng::FileUtils::makeFolders(tmp + "/writable");
        files.resetSearchPaths();
        eng::UserDefault::instance().open(tmp + "/store.json");
        http = std::make_shared<eng::FakeHttpClient>();
        eng::HttpClient::setShared(http);
        audio = std::make_shared<eng::RecordingAudioBackend>();
        eng::AudioEngine::instance().setBackend(audio);
        gameConfig::reloadGameConfig(eng::Value::object()).pointAtHallServer("hall.test", 8080);
        DataManager::Instance().getMySelf()->setUid(UID);
        scene = eng::Scene::create();
        eng::Director::instance().runWithScene(scene);
        UiManager::Instance().resetForTests();
        recorder = eng::EventListenerCustom::create(std::string(CMD::CUSTOM), [this](eng::EventCustom* e) {
            if (const CustomEvt* evt = Utils::utils::customEvtOf(e))
                sent.push_back({evt->_cmd.toString(), evt->_usedata.value()});
        });
        eng::Director::instance().getEventDispatcher().addEventListenerWithFixedPriority(recorder, 0);
    }
    void TearDown() override {
        eng::Director::instance().getEventDispatcher().removeEventListener(recorder);
        UiManager::Instance().resetForTests();
        eng::HttpClient::setShared(nullptr);
        eng::AudioEngine::instance().setBackend(nullptr);
        eng::FileUtils::instance().setWritablePath("");
        eng::FileUtils::remove(tmp);
        eng::TextureCache::instance().removeAllTextures();
        eng::SpriteFrameCache::instance().removeSpriteFrames();
    }

    void step(double seconds) { eng::Director::instance().stepManual(seconds, 1.0 / 60.0); }
    void frame() { step(1.0 / 60.0); }

    // Answers the newest request and delivers it.
    void answer(long status, const std::string& body) {
        ASSERT_NE(http->last(), nullptr);
        http->reply(http->last()->id, status, body);
        http->poll();
    }
    void answerJson(const eng::Value& body) { answer(200, body.dump()); }
    void failNewest() {
        ASSERT_NE(http->last(), nullptr);
        http->failTransport(http->last()->id);
        http->poll();
    }
    std::string lastUrl() const { return http->last() ? http->last()->url : std::string(); }
    std::size_t requestCount() const { return http->requests().size(); }

    static eng::Vec2 centreOf(const eng::Node* n) {
        return n->convertToWorldSpace({n->getContentSize().width / 2, n->getContentSize().height / 2});
    }
    void tap(const eng::Node* n) {
        ASSERT_NE(n, nullptr);
        tapAt(centreOf(n));
    }
    void tapAt(eng::Vec2 at) {
        auto& d = eng::Director::instance().getEventDispatcher();
        d.dispatchTouch(eng::EventTouch::Phase::Began, at);
        d.dispatchTouch(eng::EventTouch::Phase::Ended, at);
    }

    template <class T>
    T* onScene() const {
        for (const auto& c : scene->getChildren())
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* open(std::string_view module, const eng::Value& info = {}) {
        return dynamic_cast<T*>(UiManager::Instance().openWindow(module, info).get());
    }

    // The texts of the toasts on the scene, oldest first.
    std::vector<std::string> toasts() const {
        std::vector<std::string> v;
        for (const auto& c : scene->getChildren()) {
            auto* tip = dynamic_cast<MsgTipsNode*>(c.get());
            if (!tip) continue;
            if (auto* t = dynamic_cast<eng::Text*>(tip->getResourceNode()->findDescendantByName("txt_msg")))
                v.push_back(t->getString());
        }
        return v;
    }
    bool spinnerShown() const {
        auto& w = UiManager::Instance()._waitNode;
        return w && w->getParent() != nullptr;
    }
    std::vector<std::string> sentNames() const {
        std::vector<std::string> v;
        for (const auto& s : sent) v.push_back(s.cmd);
        return v;
    }
    // The parameter of the reward pop-up on the scene; null when there is none.
    eng::Value rewardPopUp() const {
        auto* layer = onScene<GetThingsLayer>();
        return layer ? layer->_info : eng::Value();
    }

    std::string tmp;
    std::shared_ptr<eng::FakeHttpClient> http;
    std::shared_ptr<eng::RecordingAudioBackend> audio;
    std::shared_ptr<eng::Scene> scene;
    std::shared_ptr<eng::EventListenerCustom> recorder;
    std::vector<Sent> sent;
};

}  // namespace rewardstest
