#include "client/base/layer/AlertBaseLayer.h"
#include "client/base/layer/WaitBaseLayer.h"
#include "client/cmd/CMD.h"
#include "tests/support/UiTestFixture.h"

using namespace uitest;
using Utils::utils::sendCustomEvt;

namespace {
class WindowBase : public Fixture {
protected:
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
    top->listenHook("xl_not_install_evt_listener");
    sendCustomEvt(CMD::SYSTEM::XL_NOT_INSTALL);
    // The hub's answer to XL_NOT_INSTALL is a toast, opened after both windows had the event.
    EXPECT_EQ(events(), (Log{"top xl_not_install_evt_listener", "top XL_NOT_INSTALL", "bottom XL_NOT_INSTALL"}));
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
    top->onEvent = [top](const Command&) { top->close(); };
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
    top->onEvent = [bottom](const Command&) { bottom->close(); };
    sendCustomEvt("PING");
    EXPECT_EQ(events(), (Log{"top PING"}));
}

TEST_F(WindowBase, HttpAnswersAfterExitAreDropped) {
    auto* w = open("w");
    int ok = 0, fail = 0;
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
    http->reply(http->requests()[0].id, 206, "body");
    http->reply(http->requests()[1].id, 207);
    http->poll();
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(fail, 1);
    w->close();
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
        addClickBgClose();
    }
    void doEnter() override { calls.push_back("doEnter"); }
    void enterActFinish() override { calls.push_back("finish"); }
    std::vector<std::string> calls;
};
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
    step(0.5);
    tap(w->resNode->findDescendantByName("panel_bg"));
    step(2.0 / 60);
    EXPECT_EQ(w->getParent(), nullptr);

    auto bare = ViewBase::create<Bare>(nullptr, "", {}).view;
    bare->show(scene.get());
    EXPECT_EQ(bare->calls, (Log{"doEnter", "finish"}));
    bare->close();
    EXPECT_EQ(bare->getParent(), nullptr);
}

TEST_F(WindowBase, WaitLayerTakesItselfOffAfterItsTime) {
    auto w = ViewBase::create<RecordingWait>(nullptr, "", {}).view;
    w->show(scene.get());
    EXPECT_EQ(w->getName(), "");  // ViewBase's name; the node itself is named "WaitBaseLayer"
    EXPECT_EQ(w->eng::Node::getName(), "WaitBaseLayer");
    w->setShowTime(2.0);
    step(1.9);
    EXPECT_EQ(w->getParent(), scene.get());
    step(0.2);
    EXPECT_EQ(w->getParent(), nullptr);
}
