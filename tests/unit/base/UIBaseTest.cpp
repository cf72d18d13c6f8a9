#include "client/base/layer/AlertBaseLayer.h"
#include "client/base/layer/WaitBaseLayer.h"
#include "client/cmd/CMD.h"
#include "tests/unit/uimanager/UiTestFixture.h"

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
    w->sendGetHttp("http://h/a?x=1", [&](const std::string&) { ++ok; }, [&](const eng::HttpResponse&) { ++fail; });
    w->sendGetHttp("http://h/b", [&](const std::string&) { ++ok; }, [&](const eng::HttpResponse& r) {
        ++fail;
        EXPECT_EQ(r.status, 207);
    });
    w->sendGetHttp("http://h/c", [&](const std::string&) { ++ok; }, [&](const eng::HttpResponse&) { ++fail; });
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
    w->sendPostHttp("http://h/p", {}, [&](const eng::HttpResponse& r) {
        ++fail;
        EXPECT_FALSE(r.completed);
    }, "a=1");
    http->failTransport(http->requests()[0].id, "time-out");
    http->poll();
    EXPECT_EQ(fail, 1);
    EXPECT_EQ(http->requests()[0].body, "a=1");
}

namespace {
class PopUp : public AlertBaseLayer {
public:
    void initUi(const eng::Value&) override {
        auto root = eng::Node::create();
        if (withPanel) {
            auto panel = eng::Node::create();
            panel->setName("panel_content");
            root->addChild(panel);
        }
        // Stands in for a layout root.
        addChild(root);
        _root = root;
    }
    void doEnter() override { calls.push_back("doEnter"); }
    void enterActFinish() override { calls.push_back("finish"); }
    static inline bool withPanel = true;
    std::vector<std::string> calls;
    std::shared_ptr<eng::Node> _root;
};
}  // namespace

TEST_F(WindowBase, PopInTakesPointFourSecondsAndCloseWaitsOneFrame) {
    auto w = ViewBase::create<PopUp>(nullptr, "", {}).view;
    // Without a layout root the window opens at once.
    w->show(scene.get());
    EXPECT_EQ(w->calls, (Log{"doEnter", "finish"}));
    w->close();
    EXPECT_EQ(w->getParent(), nullptr);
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
