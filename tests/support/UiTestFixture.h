/*
 * Puts recording windows behind the module paths that UiManager opens, so a test can check which
 * windows were opened, with what info, and what they received. A registered factory logs path and
 * info in opened() and then builds the window; the window writes its events to events(). Both logs
 * are static and live as long as the program, so Fixture empties them before each test. A fixture
 * that overrides SetUp() must call Fixture::SetUp() first, since that builds the scene, the HTTP
 * fake and the registrations.
 */
#pragma once
// The shared scene fixture with the HTTP fake and recording stand-ins for the shared windows
// that UiManager opens by module path.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/app/manager/UiManager.h"
#include "client/base/UIBase.h"
#include "client/base/layer/WaitBaseLayer.h"
#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/Utils.h"
#include "engine/core/Director.h"
#include "engine/core/ManualClock.h"
#include "engine/platform/ModuleRegistry.h"
#include "engine/platform/ProtoCodec.h"
#include "engine/scene/Scene.h"
#include "tests/doubles/FakeHttpClient.h"
#include "tests/support/SceneFixture.h"

namespace uitest {

struct Opened {
    std::string path;
    eng::Value info;
};

// Every module opened through the stand-ins, in order.
inline std::vector<Opened>& opened() {
    static std::vector<Opened> v;
    return v;
}
inline std::vector<std::string>& events() {
    static std::vector<std::string> v;
    return v;
}

// A window that records what it receives; "tag" in its info names it in the event log.
class RecordingWindow : public UIBase,
                        public AlertCommandTarget,
                        public GameAgainTarget,
                        public NotificationCallbackTarget {
public:
    void initUi(const eng::Value& info) override {
        if (info.is_object() && info.value("listen", false)) addCustomEvent();
    }
    // The line is written before onEvent runs, so events caused by the hook come after it in the
    // log.
    void onCoustomEvt(const Command& cmd, const EventData& data) override {
        events().push_back(tag() + " " + cmd.toString());
        if (onEvent) onEvent(cmd);
    }
    // The commands are kept and not run, so the test itself plays the player's choice by calling
    // yes, no or closeCmd.
    void setAlertCommands(AlertCommand y, AlertCommand n, AlertCommand c) override {
        yes = std::move(y);
        no = std::move(n);
        closeCmd = std::move(c);
    }
    void showAgreeList(const eng::Value& players) override { agreeLists.push_back(players); }
    // Only the click action is kept; the other two callbacks are dropped.
    void setNotificationCallbacks(std::function<void()> click, std::function<void()>, std::function<void()>) override {
        notificationSet = true;
        notificationClick = std::move(click);
    }
    std::string tag() const { return _info.is_object() ? _info.value("tag", std::string("?")) : std::string("?"); }
    void listenHook(const std::string& method) {
        registerEvtListener(method, [this, method](const EventData&) { events().push_back(tag() + " " + method); });
    }

    std::function<void(const Command&)> onEvent;
    AlertCommand yes, no, closeCmd;
    std::vector<eng::Value> agreeLists;
    bool notificationSet = false;
    std::function<void()> notificationClick;  // the banner's click action, when it has one
};

// Not a RecordingWindow, so windows() leaves it out; its openings show only in opened().
class RecordingWait : public WaitBaseLayer {};

inline void registerRecording(const std::string& path) {
    eng::ModuleRegistry::instance().registerModule(
        path,
        [path](const std::any& app, const std::string& name, const eng::Value& info) -> std::shared_ptr<eng::Node> {
            opened().push_back({path, info});
            // The pointer form of any_cast gives null for another content instead of throwing, and
            // the window is then created without an app.
            AppBase* const* a = std::any_cast<AppBase*>(&app);
            return ViewBase::create<RecordingWindow>(a ? *a : nullptr, name, info).view;
        });
}

inline eng::ProtoCodec& codec() {
    // The static's initialiser runs once per program, so the descriptor file is loaded on first
    // use and a failed load is reported only in the test that came first.
    static bool once = [] {
        auto st = eng::ProtoCodec::instance().registerDescriptorFile(HALL_PACKAGE_DIR "/res/pb/ProtoNet.pb");
        EXPECT_TRUE(st.ok) << st.error;
        return true;
    }();
    (void)once;
    return eng::ProtoCodec::instance();
}

// The body of ProtoNet.<name> for record.
inline RawBytes body(const std::string& name, const eng::Value& record) {
    auto r = codec().encode("ProtoNet." + name, record);
    EXPECT_TRUE(r.ok) << name << ": " << r.error;
    return RawBytes{r.bytes};
}

class Fixture : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        http = std::make_shared<eng::FakeHttpClient>();
        eng::HttpClient::setShared(http);
        for (const char* p : {"common/layer/AlertLayer", "common/node/MsgTipsNode", "common/node/PhoneTipsNode",
                              "common.node.NotificationNode", "common/node/ScrollMsgNode", "common/layer/DownGameLayer",
                              "hall/HallWaitLayer", "game/layer/MWJoinRoom", "game.layer.GameAgainLayer",
                              "zaroderozuz/layer/TLYWaitLayer", "test/Window"})
            registerRecording(p);
        // WaitLayer has its own factory because it builds a RecordingWait; like the others it logs
        // before it builds.
        eng::ModuleRegistry::instance().registerModule(
            "common/layer/WaitLayer", [](const std::any&, const std::string& name, const eng::Value& info) {
                opened().push_back({"common/layer/WaitLayer", info});
                return std::static_pointer_cast<eng::Node>(ViewBase::create<RecordingWait>(nullptr, name, info).view);
            });
        opened().clear();
        events().clear();
        UiManager::Instance().resetForTests();
        // Cleared again so that a window opened by the reset does not count for the test.
        opened().clear();
    }
    void TearDown() override {
        // SetUp() is undone in reverse order: the manager is reset while the HTTP fake and the
        // scene are still in place.
        UiManager::Instance().resetForTests();
        eng::HttpClient::setShared(nullptr);
        SceneFixture::TearDown();
    }
    std::vector<std::string> openedPaths() const {
        std::vector<std::string> v;
        for (const auto& o : opened()) v.push_back(o.path);
        return v;
    }
    // The recording windows on the running scene, bottom first.
    std::vector<RecordingWindow*> windows() const {
        // Only direct children of the scene are looked at; a window nested deeper is not listed
        // here, though opened() has it.
        std::vector<RecordingWindow*> v;
        for (const auto& c : scene->getSortedChildren())
            if (auto* w = dynamic_cast<RecordingWindow*>(c.get())) v.push_back(w);
        return v;
    }

    std::shared_ptr<eng::FakeHttpClient> http;
};

}  // namespace uitest
