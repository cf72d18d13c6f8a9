// The banner carousel: which banners become pages, the dots, the advance time and its turns on
// the manual clock, swipes, taps that open a page's link, and failed or late replies.
#include "client/hall/control/ScrollImageControl.h"

#include "client/app/models/gameConfig.h"
#include "client/base/UIBase.h"
#include "client/packages/mvc/ViewBase.h"
#include "engine/platform/SystemShell.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/PageView.h"
#include "tests/unit/common/layer/SharedUiFixture.h"

namespace {

// Builds one record of the banner reply. imgType is a Value so that a test can send the number 101
// or the string "101", and a null intervals leaves the field out altogether instead of sending a
// null. The default picture address carries port 80 so that its removal can be seen.
eng::Value banner(eng::Value imgType, int switchs, const std::string& link, eng::Value intervals = nullptr,
                  const std::string& img = "http://pic.test:80/b.png") {
    eng::Value b = {{"imgType", std::move(imgType)}, {"switchs", switchs}, {"img", img}, {"hyperLink", link}};
    if (!intervals.is_null()) b["intervals"] = std::move(intervals);
    return b;
}

}  // namespace

TEST(CarouselRules, LobbyBannersThatAreOnAtMostNine) {
    // Of these six the first, second and sixth stay. The text "101" counts like the number, while
    // type 102, the banner with switchs 0 and the unreadable type "10x" drop out. An empty link is
    // no reason to drop a banner.
    eng::Value reply = eng::Value::array({banner(101, 1, "a", 3000), banner("101", 1, "", 8000), banner(102, 1, "x"),
                                          banner(101, 0, "off"), banner("10x", 1, "y"), banner(101, 1, "c")});
    auto b = carousel::readBanners(reply);
    ASSERT_EQ(b.pages.size(), 3u);
    EXPECT_EQ(b.pages[0].hyperLink, "a");
    EXPECT_EQ(b.pages[1].hyperLink, "");
    EXPECT_EQ(b.pages[2].hyperLink, "c");
    EXPECT_EQ(b.pages[0].img, "http://pic.test/b.png");
    // intervals is in milliseconds and the longest one among the pages counts: 3000, 8000 and a
    // missing field give 8 seconds.
    EXPECT_DOUBLE_EQ(b.advanceSeconds, 8);

    eng::Value many = eng::Value::array();
    // Twelve valid banners are cut to nine, as many as the layout has dots. Their 3000 ms would be
    // 3 seconds, but the advance time does not go below 5.
    for (int i = 0; i < 12; ++i) many.push_back(banner(101, 1, std::to_string(i), 3000));
    b = carousel::readBanners(many);
    EXPECT_EQ(b.pages.size(), 9u);
    EXPECT_DOUBLE_EQ(b.advanceSeconds, 5);
    EXPECT_TRUE(carousel::readBanners("not a list").pages.empty());

    // Port 80 goes wherever ":80" stands right before a slash, even inside the path. In ":8080/"
    // another digit follows, so that port stays.
    EXPECT_EQ(carousel::pictureUrl("http://a:80/x:80/y.png"), "http://a/x/y.png");
    EXPECT_EQ(carousel::pictureUrl("http://a:8080/y.png"), "http://a:8080/y.png");
    // Dots are numbered from 1 and stand 30 apart around zero: with three of them the places are
    // -30, 0 and 30, and a single dot sits in the middle.
    EXPECT_FLOAT_EQ(carousel::dotX(1, 3), -30);
    EXPECT_FLOAT_EQ(carousel::dotX(2, 3), 0);
    EXPECT_FLOAT_EQ(carousel::dotX(3, 3), 30);
    EXPECT_FLOAT_EQ(carousel::dotX(1, 1), 0);
    // Page indexes count from 0, unlike the dots. The last of three pages, 2, wraps to 0, and a
    // count of zero has to give 0 too, because the timer also runs without pages.
    EXPECT_EQ(carousel::nextPage(0, 3), 1);
    EXPECT_EQ(carousel::nextPage(2, 3), 0);
    EXPECT_EQ(carousel::nextPage(0, 0), 0);
}

namespace {

// The lobby's layout under a plain window, as the owner whose requests the carousel sends.
class Owner final : public UIBase {
    HALL_VIEW_RESOURCE(Owner, "hall/scene/HallScene")
};

// Sets up a hall window with one carousel whose banner request is already open when a test body
// starts. A test decides what comes back through reply(), then reads pages, dots and opened links.
class Carousel : public sharedui::Fixture {
protected:
    void SetUp() override {
        sharedui::Fixture::SetUp();
        // The hall address must be set before the control is created, because creating it sends
        // the request and reply() looks for exactly this host and port.
        gameConfig::reloadGameConfig(eng::Value::object()).pointAtHallServer("hall.test", 8080);
        // The shell is one shared instance, so links recorded by an earlier test are dropped here
        // and again in TearDown.
        eng::SystemShell::instance().reset();
        owner = ViewBase::create<Owner>(nullptr, "", nullptr).view;
        scene->addChild(owner);
        node = owner->getResourceNode()->getChildByName("node_activity");
        // The control gets only a weak pointer; the fixture's owner member is what keeps the
        // window alive.
        ctrl = ControlBase::createControl<ScrollImageControl>(node, std::weak_ptr<UIBase>(owner));
    }
    void TearDown() override {
        eng::SystemShell::instance().reset();
        sharedui::Fixture::TearDown();
    }
    // Answers the newest open banner request.
    void reply(long status, const std::string& body) {
        // The loop keeps the last match, so with several carousels the newest unanswered request
        // gets the reply. An id of 0 means none was open, and the assertion then leaves this
        // helper early.
        eng::HttpRequestId id = 0;
        for (const auto& r : http->requests())
            if (!r.finished && r.url == "http://hall.test:8080/mirelan/i/appinterface/getScrollImageData") id = r.id;
        ASSERT_NE(id, 0u);
        // A negative status stands for a request that failed in transport, without any HTTP
        // answer.
        if (status < 0) http->failTransport(id);
        else http->reply(id, status, body);
        // Tests look at the results straight after reply(), so the answer has to be delivered here
        // and not in a later step.
        http->poll();
    }
    // Creates a further carousel on the same node, which sends a request of its own. The failure
    // cases need this because a request can be answered only once.
    std::shared_ptr<ScrollImageControl> another() {
        return ControlBase::createControl<ScrollImageControl>(node, std::weak_ptr<UIBase>(owner));
    }
    // Takes the layout's own number from 1 to 9, one more than the page index.
    eng::CheckBox* dot(int i) const {
        return dynamic_cast<eng::CheckBox*>(node->getChildByName("checkBox_" + std::to_string(i)));
    }
    // Press and release at the same point, so no swipe takes part.
    void touchPage() {
        auto* view = ctrl->pageView();
        touch(eng::EventTouch::Phase::Began, centreOf(view));
        touch(eng::EventTouch::Phase::Ended, centreOf(view));
    }
    std::vector<std::string> opened() const { return eng::SystemShell::instance().openedUrls(); }

    std::shared_ptr<Owner> owner;
    eng::Node* node = nullptr;
    std::shared_ptr<ScrollImageControl> ctrl;
};

}  // namespace

TEST_F(Carousel, PagesDotsAndTheAutomaticTurn) {
    // Before any reply the layout's nine dots must already be hidden.
    for (int i = 1; i <= 9; ++i) EXPECT_FALSE(dot(i)->isVisible()) << i;
    reply(200, eng::Value::array({banner(101, 1, "http://link.test/1", 3000), banner(101, 1, "", 8000),
                                  banner(101, 1, "http://link.test/3", 3000)})
                   .dump());
    EXPECT_EQ(ctrl->totalPage(), 3);
    EXPECT_EQ(ctrl->pageView()->getPageCount(), 3u);
    EXPECT_DOUBLE_EQ(ctrl->advanceSeconds(), 8);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_TRUE(dot(i)->isVisible()) << i;
        EXPECT_FLOAT_EQ(dot(i)->getPositionX(), carousel::dotX(i, 3)) << i;
    }
    EXPECT_FALSE(dot(4)->isVisible());
    EXPECT_EQ(ctrl->idx(), 1);
    EXPECT_TRUE(dot(1)->isSelected());
    // Each page's picture comes through the web-picture cache, without the port 80.
    EXPECT_EQ(http->requests().size(), 4u);
    // Request 0 is the banner list and the pictures follow it. Three pages with the same picture
    // address still make three requests, hence four in all.
    EXPECT_EQ(http->requests()[1].url, "http://pic.test/b.png");

    // The advance time is 8 seconds, so 7.9 must leave the first page in place and 0.2 more, 8.1
    // in total, must turn it.
    step(7.9);
    EXPECT_EQ(ctrl->pageView()->getCurrentPageIndex(), 0);
    step(0.2);
    EXPECT_EQ(ctrl->pageView()->getCurrentPageIndex(), 1);
    EXPECT_EQ(ctrl->idx(), 2);
    EXPECT_TRUE(dot(2)->isSelected());
    EXPECT_FALSE(dot(1)->isSelected());
    // The clock goes from 8.1 to 24.1 and passes the turns at 16 and 24: page 2 to page 3, then
    // back to page 1.
    step(16);
    EXPECT_EQ(ctrl->idx(), 1);  // after the last page the first one again

    // A tapped dot selects its page.
    tap(dot(3));
    // Half a second lets the page arrive and is too short for another automatic turn.
    step(0.5);
    EXPECT_EQ(ctrl->idx(), 3);
    EXPECT_EQ(ctrl->pageView()->getCurrentPageIndex(), 2);
}

TEST_F(Carousel, ATouchOpensTheShownPagesLinkWhenItBegins) {
    reply(200, eng::Value::array({banner(101, 1, "http://link.test/1"), banner(101, 1, "")}).dump());
    auto* view = ctrl->pageView();
    touch(eng::EventTouch::Phase::Began, centreOf(view));
    // The link opens at the press, before it is known whether the touch becomes a tap or a swipe.
    EXPECT_EQ(opened(), std::vector<std::string>{"http://link.test/1"});
    // The same touch goes on to a swipe: the next page is shown and its dot selected.
    touch(eng::EventTouch::Phase::Moved, centreOf(view) + eng::Vec2{-60, 0});
    touch(eng::EventTouch::Phase::Moved, centreOf(view) + eng::Vec2{-200, 0});
    touch(eng::EventTouch::Phase::Ended, centreOf(view) + eng::Vec2{-200, 0});
    // Without intervals the pages turn every 5 seconds, so a change after 1 second can only come
    // from the swipe.
    step(1);
    EXPECT_EQ(view->getCurrentPageIndex(), 1);
    EXPECT_EQ(ctrl->idx(), 2);
    EXPECT_TRUE(dot(2)->isSelected());
    touchPage();  // a page without a link opens nothing
    EXPECT_EQ(opened().size(), 1u);
}

TEST_F(Carousel, NoBannersShowNothingAndTheTimerStillRuns) {
    reply(200, eng::Value::array({banner(102, 1, "http://x.test"), banner(101, 0, "http://y.test")}).dump());
    EXPECT_EQ(ctrl->totalPage(), 0);
    EXPECT_DOUBLE_EQ(ctrl->advanceSeconds(), 5);
    for (int i = 1; i <= 9; ++i) EXPECT_FALSE(dot(i)->isVisible()) << i;
    // Eleven seconds cover two turns of the 5-second timer with no page to turn to, and the touch
    // that follows finds no link to open.
    step(11);
    touchPage();
    EXPECT_TRUE(opened().empty());
    EXPECT_EQ(ctrl->pageView()->getPageCount(), 0u);
}

TEST_F(Carousel, FailedAndLateReplies) {
    // An empty body is told to the player, while a body that is not JSON is passed over silently:
    // the toast count below stays at 1.
    reply(200, "");
    EXPECT_EQ(toasts(), std::vector<std::string>{"http返回登录参数错误！"});
    auto notJson = another();
    reply(200, "{not json");
    EXPECT_EQ(notJson->totalPage(), 0);
    EXPECT_EQ(toasts().size(), 1u);
    another();
    reply(-1, "");
    EXPECT_EQ(toasts().back(), "获取服务器地址失败!");

    auto late = another();
    // The fixture still holds the owner, so the control's weak pointer has not expired. The reply
    // must be ignored because the window has left the scene.
    owner->removeFromParent();
    reply(200, eng::Value::array({banner(101, 1, "a")}).dump());
    EXPECT_EQ(late->totalPage(), 0);
}
