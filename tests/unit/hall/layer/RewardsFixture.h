#pragma once
// The reward, mail, notice and rule windows on the shared windows' fixture (fresh director and
// manual clock, the package, a store, the HTTP fake, recording audio, a "CUSTOM" log), with a
// player id, hall addresses and the readers these windows' tests share.
#include <ctime>
#include <string>
#include <vector>

#include "client/app/manager/DataManager.h"
#include "client/app/models/gameConfig.h"
#include "client/common/layer/GetThingsLayer.h"
#include "client/common/node/MsgTipsNode.h"
#include "client/rcs/DataUtils.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/cache/TextureCache.h"
#include "engine/ui/Text.h"
#include "tests/unit/common/layer/SharedUiFixture.h"

namespace rewardstest {

inline constexpr std::int64_t UID = 10086;
inline constexpr const char* API = "http://hall.test:8080/mirelan/i/appinterface/";

// Seconds since the epoch of a local date and time written "Y-m-d H:M:S".
inline std::int64_t localTime(std::string_view text) { return Utils::dataUtils::dateToTime(text).value_or(-1); }
// Seconds since the epoch of today at that local hour and minute.
inline std::int64_t todayAt(int hour, int minute) {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = 0;
    return std::int64_t(std::mktime(&local));
}

class Fixture : public sharedui::Fixture {
protected:
    void SetUp() override {
        sharedui::Fixture::SetUp();
        gameConfig::reloadGameConfig(eng::Value::object()).pointAtHallServer("hall.test", 8080);
        DataManager::Instance().getMySelf()->setUid(UID);
    }
    void TearDown() override {
        sharedui::Fixture::TearDown();
        eng::TextureCache::instance().removeAllTextures();
        eng::SpriteFrameCache::instance().removeSpriteFrames();
    }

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

    void tapAt(eng::Vec2 at) {
        touch(eng::EventTouch::Phase::Began, at);
        touch(eng::EventTouch::Phase::Ended, at);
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
    // The parameter of the reward pop-up on the scene; null when there is none.
    eng::Value rewardPopUp() const {
        auto* layer = onScene<GetThingsLayer>();
        return layer ? layer->_info : eng::Value();
    }
};

}  // namespace rewardstest
