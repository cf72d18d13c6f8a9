#pragma once
// The hall scenes on the hall connection's fixture: the hall web addresses on a test host, the
// own player, the hall socket on the scripted pipe (so its requests can be read back), an
// application for scene entries, recording stand-ins for the windows and wait layers of other
// issues and packs, and readers for the requests, toasts and alerts of the running scene.
#include <string>
#include <vector>

#include "HallFixture.h"
#include "client/app/models/gameConfig.h"
#include "client/common/layer/AlertLayer.h"
#include "client/common/node/MsgTipsNode.h"
#include "client/hall/HallScene.h"
#include "client/packages/mvc/AppBase.h"
#include "engine/core/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tests/support/RegistrySnapshot.h"
#include "tests/support/UiTestFixture.h"

namespace hallscenes {

inline constexpr const char* API = "http://hall.test:8080/mirelan/i/appinterface/";

// The windows and the packs' layers the hall scenes open: stand-ins that record their opening
// (the real ones come back when the test ends).
inline const std::vector<std::string>& recordedModules() {
    static const std::vector<std::string> paths = {
        "hall.layer.ScrollImageLayer", "hall/layer/NewRankLayer",    "hall.layer.FirstShoppingLayer",
        "hall.layer.UserInfoLayer",    "hall.layer.ShareLayer",      "hall.layer.PrizeLayer",
        "hall.layer.GetPrizeLayer",    "hall.layer.TuiguangLayer",   "hall/layer/BRRoomLayer",
        "game/layer/HallRecordLayer",  "game/layer/CreateRoomLayer", "dds.layer.WaitLayer",
        "tessaly/layer/WaitLayer",     "wzq/layer/WzqWaitLayer",     "common/layer/WebViewLayer",
        "hall/layer/ShopLayer",        "hall.layer.GetGoldLayer",    "hall.layer.SignLayer",
        "hall.layer.OnlinePrizeLayer", "hall.layer.MailListLayer",   "hall.layer.NoticeLayer"};
    return paths;
}

class Fixture : public hallfix::Fixture {
protected:
    void SetUp() override {
        registry = std::make_unique<testsupport::RegistrySnapshot>();
        hallfix::Fixture::SetUp();
        auto& config = gameConfig::reloadGameConfig(eng::Value::object());
        config.formatStrIp("hall.test:8080");
        config.pointAtHallServer("hall.test", 8080);
        auto me = DataManager::Instance().getMySelf();
        me->setUid("10001");
        me->setNick("本地玩家昵称很长");
        me->setGold(52000);
        me->setRoomCard(18);
        me->setPrizeCard(2);
        DataManager::Instance().setGameId(gameConfig::gameId::HALL);
        for (const auto& path : recordedModules()) uitest::registerRecording(path);
        uitest::opened().clear();
        HallSocket::Instance().init("10.0.0.1", 7000, 0, 0);
        step(0.25);  // the desktop build's socket timer starts 0.2 s after the connect call
        pipe().sent.clear();
    }
    void TearDown() override {
        hallfix::Fixture::TearDown();
        registry.reset();
    }

    // A hall scene of class T built as the hub builds it, put on the running scene.
    template <class T>
    std::shared_ptr<T> open(const eng::Value& info = nullptr) {
        auto made = ViewBase::create<T>(&app, std::string(T::MODULE_PATH), info);
        EXPECT_TRUE(made.view) << made.error;
        if (made.view) scene->addChild(made.view);
        frame();
        return made.view;
    }

    // Requests to the hall web server by endpoint (the part after API, query included).
    std::vector<std::string> asked() const {
        std::vector<std::string> out;
        const std::string api = API;
        for (const auto& r : http->requests())
            if (r.url.rfind(api, 0) == 0) out.push_back(r.url.substr(api.size()));
        return out;
    }
    // Requests whose endpoint and query begin with that text.
    int askedCount(std::string_view endpointAndQuery) const {
        int n = 0;
        for (const auto& a : asked()) n += a.rfind(endpointAndQuery, 0) == 0;
        return n;
    }
    // Answers the oldest open request whose endpoint starts with `endpoint`; false when none.
    bool answer(std::string_view endpoint, const std::string& body, long status = 200) {
        for (const auto& r : http->requests()) {
            if (r.finished || r.url.rfind(std::string(API) + std::string(endpoint), 0) != 0) continue;
            http->reply(r.id, status, body);
            http->poll();
            return true;
        }
        return false;
    }
    bool answer(std::string_view endpoint, const eng::Value& body) { return answer(endpoint, body.dump()); }
    bool failRequest(std::string_view endpoint) {
        for (const auto& r : http->requests()) {
            if (r.finished || r.url.rfind(std::string(API) + std::string(endpoint), 0) != 0) continue;
            http->failTransport(r.id);
            http->poll();
            return true;
        }
        return false;
    }

    // A server message as the hall socket publishes it.
    void publish(std::uint32_t id, const std::string& message, const eng::Value& record) {
        Utils::utils::sendCustomEvt(id, RawBytes{encode(message, record)});
    }
    // The hall requests sent since the last call, as {id, message body}.
    std::vector<std::pair<std::uint32_t, std::string>> takeFrames() {
        step(0.02);
        auto frames = sentFrames();
        pipe().sent.clear();
        return frames;
    }
    static eng::Value decode(const std::string& message, const std::string& body) {
        auto r = eng::ProtoCodec::instance().decode("ProtoNet." + message, body);
        EXPECT_TRUE(r.ok) << r.error;
        return r.value;
    }

    static std::vector<std::string> openedPaths() {
        std::vector<std::string> v;
        for (const auto& o : uitest::opened()) v.push_back(o.path);
        return v;
    }
    static const uitest::Opened* lastOpened(std::string_view path) {
        const auto& all = uitest::opened();
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if (it->path == path) return &*it;
        return nullptr;
    }
    AlertLayer* alert() const { return onScene<AlertLayer>(); }
    void pressAlert(const char* button) {
        auto* a = alert();
        ASSERT_NE(a, nullptr);
        step(0.5);  // its opening animation has ended
        tap(a->findDescendantByName(button));
        frame();
    }

    AppBase app;
    std::unique_ptr<testsupport::RegistrySnapshot> registry;
};

}  // namespace hallscenes
