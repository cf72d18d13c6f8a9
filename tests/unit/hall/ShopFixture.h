#pragma once
// The shop, payment and prize windows on a fresh director and manual clock: the installed
// package's layouts, a store and writable folder of the test's own with a cached login, the
// hall addresses on a fake host, the own player 10001, the HTTP fake, and recording stand-ins
// for the shared overlays and for the windows other areas (or packs) supply.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/app/manager/DataManager.h"
#include "client/app/models/UtilsCall.h"
#include "client/app/models/gameConfig.h"
#include "client/cmd/CMD.h"
#include "client/rcs/ValueReader.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/platform/CredentialStore.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Platform.h"
#include "engine/platform/SystemShell.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/Text.h"
#include "tests/doubles/FakeNativeBridge.h"
#include "tests/support/RegistrySnapshot.h"
#include "tests/support/UiTestFixture.h"

namespace shoptest {

inline constexpr std::string_view API = "http://127.0.0.1:8080/mirelan/i/appinterface/";
inline constexpr std::string_view RECHARGE = "http://127.0.0.1:9090/mirelan/i/appinterface/";

// The hall addresses on the fake hosts, for rules that build request addresses.
inline void pointAddresses() {
    auto& cfg = gameConfig::reloadGameConfig(eng::Value::object());
    cfg.formatStrIp("127.0.0.1:9090");
    cfg.pointAtHallServer("127.0.0.1", 8080);
}
// A temporary folder with the package's files, a store holding the cached login with this
// token, and the own player 10001 (nick, 52000 gold, 18 diamonds, 2 prize cards). Its path.
inline std::string setUpPlayer(const std::string& token, const std::string& nick) {
    std::string pattern = "/tmp/hall_shop_XXXXXX";
    if (!::mkdtemp(pattern.data())) return {};
    auto& files = eng::FileUtils::instance();
    files.setInstalledRoot(HALL_PACKAGE_DIR);
    files.setWritablePath(pattern + "/writable");
    eng::FileUtils::makeFolders(pattern + "/writable");
    files.resetSearchPaths();
    auto& store = eng::UserDefault::instance();
    store.open(pattern + "/store.json");
    eng::CredentialStore::instance().setKeyFilePath(pattern + "/credential.key");
    eng::CredentialStore::instance().save(store, "strLogin", R"({"name":"10001","pwd":")" + token + R"(","time":1})");
    auto me = std::make_shared<UserEntity>();
    me->setUid(10001);
    me->setNick(nick);
    me->setGold(52000);
    me->setRoomCard(18);
    me->setPrizeCard(2);
    DataManager::Instance().setMySelf(me);
    DataManager::Instance().setShowInvite(true);
    return pattern;
}

class Addresses : public ::testing::Test {
protected:
    void SetUp() override { pointAddresses(); }
};

using RegistrySnapshot = testsupport::RegistrySnapshot;

class Fixture : public uitest::Fixture {
protected:
    void SetUp() override {
        registry = std::make_unique<RegistrySnapshot>();
        uitest::Fixture::SetUp();
        tmp = setUpPlayer("tok-1", "本地玩家名字");
        ASSERT_FALSE(tmp.empty());
        pointAddresses();
        for (const char* p :
             {"common.layer.GetThingsLayer", "hall/layer/BindingCodeLayer", "hall/layer/RealExchangeLayer"})
            uitest::registerRecording(p);
        eng::SystemShell::instance().reset();
        sent.clear();
        recorder = eng::EventListenerCustom::create(std::string(CMD::CUSTOM), [this](eng::EventCustom* e) {
            if (const CustomEvt* evt = Utils::utils::customEvtOf(e)) sent.push_back(evt->_cmd.toString());
        });
        eng::Director::instance().getEventDispatcher().addEventListenerWithFixedPriority(recorder, 0);
    }
    void TearDown() override {
        eng::Director::instance().getEventDispatcher().removeEventListener(recorder);
        eng::Platform::setTarget(eng::TargetPlatform::Desktop);
        eng::NativeBridge::setShared(nullptr);
        UtilsCall::setInstallVersion(std::nullopt);
        uitest::Fixture::TearDown();
        eng::FileUtils::instance().setWritablePath("");
        eng::FileUtils::remove(tmp);
        registry.reset();
    }

    // The native shell of an iPhone, so that the bridge's calls are made (and recorded).
    std::shared_ptr<eng::FakeNativeBridge> useIPhoneShell() {
        auto bridge = std::make_shared<eng::FakeNativeBridge>();
        eng::NativeBridge::setShared(bridge);
        UtilsCall::setInstallVersion(3060);
        eng::Platform::setTarget(eng::TargetPlatform::IPhone);
        return bridge;
    }

    // Opens a window by module path as the lobby does.
    template <class T>
    T* open(std::string_view module, const eng::Value& info = {}) {
        auto node = UiManager::Instance().openWindow(module, info);
        return dynamic_cast<T*>(node.get());
    }

    // The first child of the running scene of that class.
    template <class T>
    T* onScene() const {
        for (const auto& c : scene->getChildren())
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }

    void frame() { step(1.0 / 60.0); }

    // The text a label shows, "" for none.
    static std::string textOf(const eng::Node* root, std::string_view path) {
        auto* t = root ? dynamic_cast<const eng::Text*>(root->findByPath(path)) : nullptr;
        return t ? t->getString() : std::string();
    }
    static bool visible(const eng::Node* root, std::string_view path) {
        const eng::Node* n = root ? root->findByPath(path) : nullptr;
        return n && n->isVisible();
    }

    // Toasts and other recorded overlays shown since the last call, by module path.
    std::vector<std::string> shown(std::string_view module) {
        std::vector<std::string> v;
        for (const auto& o : uitest::opened())
            if (eng::ModuleRegistry::normalise(o.path) == eng::ModuleRegistry::normalise(module))
                v.push_back(o.info.is_string() ? o.info.get<std::string>() : o.info.dump());
        return v;
    }
    std::vector<std::string> toasts() { return shown("common/node/MsgTipsNode"); }
    std::vector<eng::Value> infosOf(std::string_view module) {
        std::vector<eng::Value> v;
        for (const auto& o : uitest::opened())
            if (eng::ModuleRegistry::normalise(o.path) == eng::ModuleRegistry::normalise(module)) v.push_back(o.info);
        return v;
    }
    bool spinnerShown() const {
        auto& w = UiManager::Instance()._waitNode;
        return w && w->getParent();
    }

    // Requests asked so far whose address starts with API + endpoint (any query).
    std::vector<const eng::FakeHttpClient::Request*> asked(std::string_view endpoint,
                                                           std::string_view base = API) const {
        std::vector<const eng::FakeHttpClient::Request*> v;
        const std::string prefix = std::string(base) + std::string(endpoint);
        for (const auto& r : http->requests())
            if (r.url.compare(0, prefix.size(), prefix) == 0 &&
                (r.url.size() == prefix.size() || r.url[prefix.size()] == '?'))
                v.push_back(&r);
        return v;
    }
    // Completes the oldest pending request of the endpoint and delivers it.
    void answer(std::string_view endpoint, long status, const std::string& body, std::string_view base = API) {
        for (const auto* r : asked(endpoint, base)) {
            if (r->finished) continue;
            http->reply(r->id, status, body);
            http->poll();
            return;
        }
        ADD_FAILURE() << "no pending request of " << endpoint;
    }
    void failTransport(std::string_view endpoint, std::string_view base = API) {
        for (const auto* r : asked(endpoint, base)) {
            if (r->finished) continue;
            http->failTransport(r->id);
            http->poll();
            return;
        }
        ADD_FAILURE() << "no pending request of " << endpoint;
    }
    int count(std::string_view event) const { return int(std::count(sent.begin(), sent.end(), std::string(event))); }

    std::unique_ptr<RegistrySnapshot> registry;
    std::string tmp;
    std::vector<std::string> sent;
    std::shared_ptr<eng::EventListenerCustom> recorder;
};

}  // namespace shoptest
