/*
 * Opens windows and popup layers on a test scene and checks what each one hears, when it leaves
 * the screen and what it frees on the way out. A test acts by sending a command, answering an HTTP
 * request, tapping a node or stepping time, then compares ordered lists of strings. The recording
 * windows write to the fixture's shared event list, while the popup classes keep a call list of
 * their own. The release test depends on process-wide caches, so its set-up fills them before the
 * window opens and its tear-down empties them again.
 */
#include "client/base/layer/AlertBaseLayer.h"
#include "client/base/layer/WaitBaseLayer.h"
#include "client/cmd/CMD.h"
#include "engine/anim/ArmatureDataStore.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/cache/TextureCache.h"
#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"
#include "tests/support/UiTestFixture.h"

using namespace uitest;
using Utils::utils::sendCustomEvt;

namespace {
class WindowBase : public Fixture {
protected:
    // The result is a plain pointer that owns nothing. The local handle ends with this call, so
    // the pointer is good just as long as something else holds the window. It is null if the
    // opened view is of another type.
    RecordingWindow* open(const std::string& tag) {
        auto w = UiManager::Instance().openWindow("test/Window", {{"tag", tag}, {"listen", true}});
        return dynamic_cast<RecordingWindow*>(w.get());
    }
};
using Log = std::vector<std::string>;
}  // namespace

TEST_F(WindowBase, TopWindowFirstThenLowerThenTheHub) {
    auto* bottom = open("bottom");
    auto* top = open("top");
    // Only the top window gets this named hook. Its entry comes before the window's own entry for
    // the same command, and the bottom window logs no hook line at all.
    top->listenHook("xl_not_install_evt_listener");
    sendCustomEvt(CMD::SYSTEM::XL_NOT_INSTALL);
    // The hub's answer to XL_NOT_INSTALL is a toast, opened after both windows had the event.
    EXPECT_EQ(events(), (Log{"top xl_not_install_evt_listener", "top XL_NOT_INSTALL", "bottom XL_NOT_INSTALL"}));
    // This has to be an ASSERT: back() on an empty list is undefined, so the test must stop here
    // if no toast was opened.
    ASSERT_FALSE(opened().empty());
    EXPECT_EQ(opened().back().path, "common/node/MsgTipsNode");
    EXPECT_EQ(opened().back().info, "未安装闲聊");
    // Numeric commands reach onCoustomEvt only.
    events().clear();
    sendCustomEvt(CMD::COMMON::RES_HEART_BEAT, RawBytes{});
    EXPECT_EQ(events(), (Log{"top 100000", "bottom 100000"}));
    (void)bottom;
}

TEST_F(WindowBase, AWindowClosingItselfOrOpeningAnotherMidDispatch) {
    auto* bottom = open("bottom");
    auto* top = open("top");
    // The window closes itself while the command is still being handed out. The window below must
    // still get its turn, so a removal during the walk may not cut it short.
    top->onEvent = [top](const Command&) { top->close(); };
    // The tag test keeps PONG from opening another window. The one opened by PING sits above the
    // bottom window and so hears PONG first.
    bottom->onEvent = [this](const Command& c) {
        if (c == "PING") open("late");
    };
    sendCustomEvt("PING");
    EXPECT_EQ(events(), (Log{"top PING", "bottom PING"}));  // the new window waits for the next event
    events().clear();
    sendCustomEvt("PONG");
    EXPECT_EQ(events(), (Log{"late PONG", "bottom PONG"}));  // the closed one is gone
}

TEST_F(WindowBase, AWindowThatClosesTheOneBelowItStopsItsDelivery) {
    auto* bottom = open("bottom");
    auto* top = open("top");
    // Delivery runs from top to bottom, so the lower window is closed before its turn comes. The
    // top window has already logged PING by then, which leaves one entry.
    top->onEvent = [bottom](const Command&) { bottom->close(); };
    sendCustomEvt("PING");
    EXPECT_EQ(events(), (Log{"top PING"}));
}

TEST_F(WindowBase, HttpAnswersAfterExitAreDropped) {
    auto* w = open("w");
    int ok = 0, fail = 0;
    // The three requests meet three different ends: success, a refused status, and an answer that
    // comes after the window has closed. They are picked out below by index, in the order they
    // were sent.
    w->sendGetHttp(
        "http://h/a?x=1", [&](const std::string&) { ++ok; }, [&](const eng::HttpResponse&) { ++fail; });
    w->sendGetHttp(
        "http://h/b", [&](const std::string&) { ++ok; },
        [&](const eng::HttpResponse& r) {
            ++fail;
            EXPECT_EQ(r.status, 207);
        });
    w->sendGetHttp(
        "http://h/c", [&](const std::string&) { ++ok; }, [&](const eng::HttpResponse&) { ++fail; });
    ASSERT_EQ(http->requests().size(), 3u);
    // 206 counts as success and 207 as failure, so the pair fixes the edge between the two. The
    // counters are read after poll().
    http->reply(http->requests()[0].id, 206, "body");
    http->reply(http->requests()[1].id, 207);
    http->poll();
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(fail, 1);
    w->close();
    // This request was still open when the window closed. If its callback ran now, fail would go
    // from 1 to 2.
    http->failTransport(http->requests()[2].id, "time-out");
    http->poll();
    EXPECT_EQ(fail, 1);  // the window has gone: nothing runs
}

TEST_F(WindowBase, TransportFailuresReachTheFailureCallback) {
    auto* w = open("w");
    int fail = 0;
    w->sendPostHttp(
        "http://h/p", {},
        [&](const eng::HttpResponse& r) {
            ++fail;
            // A transport failure is recognised by completed being false, not by a status as in
            // the test above.
            EXPECT_FALSE(r.completed);
        },
        "a=1");
    http->failTransport(http->requests()[0].id, "time-out");
    http->poll();
    EXPECT_EQ(fail, 1);
    EXPECT_EQ(http->requests()[0].body, "a=1");
}

namespace {
class PopUp : public AlertBaseLayer {
    HALL_VIEW_RESOURCE(PopUp, HALL_SOURCE_DIR "/tests/unit/base/fixtures/PopUp")
public:
    void initUi(const eng::Value&) override {
        // Its own handler on the close button, which the base replaces on entry.
        auto* btn = resNode->findDescendantByName("btn_close");
        addBtnEvt(btn, [this](const eng::Value&) { calls.push_back("own close handler"); });
        // Lets a tap on the background close the popup, which a later test does through panel_bg.
        addClickBgClose();
    }
    void doEnter() override { calls.push_back("doEnter"); }
    void enterActFinish() override { calls.push_back("finish"); }
    std::vector<std::string> calls;
};
// Names no layout, so it has no content panel to animate and the finish hook follows doEnter
// within show().
class Bare : public AlertBaseLayer {
public:
    void doEnter() override { calls.push_back("doEnter"); }
    void enterActFinish() override { calls.push_back("finish"); }
    std::vector<std::string> calls;
};
}  // namespace

TEST_F(WindowBase, PopInTimingsAndTheCloseButtonRebinding) {
    auto made = ViewBase::create<PopUp>(nullptr, "", {});
    ASSERT_TRUE(made.view) << made.error;
    auto w = made.view;
    ASSERT_NE(w->_panel_content, nullptr);
    EXPECT_EQ(w->_panel_content->getName(), "panel_content");
    w->show(scene.get());
    EXPECT_EQ(w->calls, (Log{"doEnter"}));
    EXPECT_EQ(w->_panel_content->getScale(), 0);
    // The steps add up along the pop-in: at 0.1 s the panel is near its overshoot of 1.1, at 0.35
    // s the finish hook has not run yet, and by 0.42 s it has and the scale is exactly 1.
    step(0.1);
    EXPECT_NEAR(w->_panel_content->getScale(), 1.1, 0.02);
    step(0.25);
    EXPECT_EQ(w->calls, (Log{"doEnter"}));
    step(0.07);
    EXPECT_EQ(w->calls, (Log{"doEnter", "finish"}));
    EXPECT_EQ(w->_panel_content->getScale(), 1);
    // The close button now closes; the removal happens on the next frame.
    tap(w->resNode->findDescendantByName("btn_close"));
    EXPECT_EQ(w->getParent(), scene.get());
    step(2.0 / 60);
    EXPECT_EQ(w->getParent(), nullptr);
    EXPECT_EQ(w->calls, (Log{"doEnter", "finish"}));  // never the handler of initUi
    EXPECT_TRUE(w->_isExit);
}

TEST_F(WindowBase, TapOutsideClosesAndAWindowWithoutPanelOpensAtOnce) {
    auto w = ViewBase::create<PopUp>(nullptr, "", {}).view;
    w->show(scene.get());
    // Longer than the 0.42 s that the test above needs for the pop-in, so the tap meets a settled
    // panel.
    step(0.5);
    tap(w->resNode->findDescendantByName("panel_bg"));
    step(2.0 / 60);
    EXPECT_EQ(w->getParent(), nullptr);

    auto bare = ViewBase::create<Bare>(nullptr, "", {}).view;
    bare->show(scene.get());
    EXPECT_EQ(bare->calls, (Log{"doEnter", "finish"}));
    // A direct close() takes the layer off at once, so no step is needed here as it is after a
    // tap.
    bare->close();
    EXPECT_EQ(bare->getParent(), nullptr);
}

TEST_F(WindowBase, WaitLayerTakesItselfOffAfterItsTime) {
    auto w = ViewBase::create<RecordingWait>(nullptr, "", {}).view;
    w->show(scene.get());
    EXPECT_EQ(w->getName(), "");  // ViewBase's name; the node itself is named "WaitBaseLayer"
    // The qualified call picks the node's own getName(); the plain call gives ViewBase's.
    EXPECT_EQ(w->eng::Node::getName(), "WaitBaseLayer");
    // The checks lie at 1.9 s and 2.1 s, just either side of the limit.
    w->setShowTime(2.0);
    step(1.9);
    EXPECT_EQ(w->getParent(), scene.get());
    step(0.2);
    EXPECT_EQ(w->getParent(), nullptr);
}

namespace {

// A window that loaded what its lists name: released when it leaves the screen.
class LoadedWindow : public UIBase {
public:
    void initUi(const eng::Value&) override {
        // A row is a type followed by three names. The test sees the image and sound rows free
        // their first name, and the armature row free its last.
        _releaseTable = {
            {"image", "common/image/btn_close.png", "", ""},
            {"armatrue-xml", "hall/move/che0.png", "hall/move/che0.plist", "hall/move/CHE0.json"},
            {"sound", "platfrom/sound/ui_click.mp3", "", ""},
            // A music row frees nothing, whatever its fields name.
            {"music", "common/image/btn_exit.png", "common/image/btn_exit.png", "hall/move/JINBIFEI.json"}};
        // This file is named nowhere in _releaseTable, so its release shows that the map is gone
        // through as well.
        _armatureInfo["coin"] = {{"armatrue-json", "", "", "hall/move/TLY_DT.json"}};
    }
};

class ReleaseOnExit : public WindowBase {
protected:
    void SetUp() override {
        WindowBase::SetUp();
        auto& files = eng::FileUtils::instance();
        // The root and search paths belong to a shared instance, so they are read before being
        // changed and put back in TearDown.
        oldRoot = files.installedRoot();
        oldPaths = files.searchPaths();
        files.setInstalledRoot(HALL_PACKAGE_DIR);
        files.resetSearchPaths();
        audio = std::make_shared<eng::RecordingAudioBackend>();
        eng::AudioEngine::instance().setBackend(audio);
        registerView<LoadedWindow>("test/LoadedWindow");
        auto& arm = eng::ArmatureDataStore::instance();
        // A failed ASSERT in SetUp skips the test body but still runs TearDown, so a half-filled
        // cache is emptied all the same.
        for (const char* f : {"hall/move/CHE0.json", "hall/move/JINBIFEI.json", "hall/move/TLY_DT.json"})
            ASSERT_TRUE(arm.addArmatureFileInfo(f)) << f;
        for (const char* p : {"common/image/btn_close.png", "common/image/btn_exit.png"})
            ASSERT_NE(eng::TextureCache::instance().addImage(p), nullptr) << p;
        eng::AudioEngine::instance().preloadEffect("platfrom/sound/ui_click.mp3");
        // The image path is also loaded as an effect, so that a music row wrongly handled like a
        // sound row would be noticed.
        eng::AudioEngine::instance().preloadEffect("common/image/btn_exit.png");
    }
    void TearDown() override {
        eng::ArmatureDataStore::instance().clear();
        eng::TextureCache::instance().removeAllTextures();
        eng::AudioEngine::instance().setBackend(nullptr);
        eng::ModuleRegistry::instance().unregisterModule("test/LoadedWindow");
        eng::FileUtils::instance().setInstalledRoot(oldRoot);
        eng::FileUtils::instance().setSearchPaths(oldPaths);
        WindowBase::TearDown();
    }
    static bool textureCached(const char* key) {
        return eng::TextureCache::instance().getTextureForKey(key) != nullptr;
    }
    // The backend is asked by full path. A path that does not resolve also gives false, so false
    // alone does not prove a release.
    bool effectLoaded(const char* path) const {
        auto full = eng::FileUtils::instance().resolve(path);
        return full && audio->isEffectLoaded(*full);
    }
    std::shared_ptr<eng::RecordingAudioBackend> audio;
    std::string oldRoot;
    std::vector<std::string> oldPaths;
};

}  // namespace

TEST_F(ReleaseOnExit, TheWindowsListsAreFreedAndAMusicRowFreesNothing) {
    auto& arm = eng::ArmatureDataStore::instance();
    // An empty list does nothing, not even its log line.
    std::vector<std::string> lines;
    // The sink holds a reference to the local list and must be taken off before that list goes out
    // of scope.
    eng::log::setSink([&](eng::log::Level, std::string_view l) { lines.emplace_back(l); });
    Utils::utils::releaseRes({});
    eng::log::setSink(nullptr);
    EXPECT_TRUE(lines.empty());
    // Shows the texture is cached before the window opens, so its absence later comes from the
    // window.
    EXPECT_TRUE(textureCached("common/image/btn_close.png"));

    auto window = UiManager::Instance().openWindow("test/LoadedWindow", eng::Value::object());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(arm.hasFile("hall/move/CHE0.json"));
    // The local handle still owns the window during the checks below, so the release must come
    // from leaving the screen and not from the destructor.
    dynamic_cast<UIBase*>(window.get())->close();

    EXPECT_FALSE(textureCached("common/image/btn_close.png"));
    EXPECT_FALSE(arm.hasFile("hall/move/CHE0.json"));    // an "armatrue-xml" row frees its keyName
    EXPECT_FALSE(arm.hasFile("hall/move/TLY_DT.json"));  // every list of _armatureInfo
    EXPECT_FALSE(effectLoaded("platfrom/sound/ui_click.mp3"));
    // The music row: its texture, atlas texture, animation and file stay.
    EXPECT_TRUE(textureCached("common/image/btn_exit.png"));
    EXPECT_TRUE(arm.hasFile("hall/move/JINBIFEI.json"));
    EXPECT_TRUE(effectLoaded("common/image/btn_exit.png"));
}
