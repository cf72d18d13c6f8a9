/*
 * Sends commands through the engine's event dispatcher and records which listener hears them, in
 * what order and with what payload. A listener tied to a node and one with a fixed priority write
 * to the same log, so the order of its entries is the order of delivery. A second test checks the
 * command and payload types without a dispatcher.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/cmd/CMD.h"
#include "client/rcs/Utils.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "tests/support/SceneFixture.h"

using Utils::utils::customEvtOf;
using Utils::utils::sendCustomEvt;

namespace {
class SendCustomEvt : public SceneFixture {
protected:
    eng::EventDispatcher& dispatcher() { return d().getEventDispatcher(); }
    std::vector<std::string> log;
};
}  // namespace

TEST_F(SendCustomEvt, ViewsBeforeFixedListenersAndNestedEventsFinishFirst) {
    auto view = eng::Node::create();
    scene->addChild(view);
    auto viewListener = eng::EventListenerCustom::create(std::string(CMD::CUSTOM), [&](eng::EventCustom* e) {
        const CustomEvt* evt = customEvtOf(e);
        // In a lambda, ASSERT leaves just the lambda, which is enough to avoid reading a null
        // event.
        ASSERT_NE(evt, nullptr);
        log.push_back("view " + evt->_cmd.toString());
        // Sends from inside a delivery. The check on OUTER keeps INNER from sending itself again.
        if (evt->_cmd == "OUTER") sendCustomEvt("INNER", eng::Value{{"k", 1}});
    });
    dispatcher().addEventListenerWithSceneGraphPriority(viewListener, view.get());
    auto hub = eng::EventListenerCustom::create(std::string(CMD::CUSTOM), [&](eng::EventCustom* e) {
        const CustomEvt* evt = customEvtOf(e);
        // A payload is a value or raw bytes. An event sent without one gives empty bytes, hence
        // the blank at the end of "hub OUTER ".
        std::string d = evt->_usedata.isValue() ? evt->_usedata.value().dump() : std::string(evt->_usedata.bytes());
        log.push_back("hub " + evt->_cmd.toString() + " " + d);
    });
    dispatcher().addEventListenerWithFixedPriority(hub, 1);

    sendCustomEvt("OUTER");
    // Sending is synchronous: INNER reaches both listeners before the view's handler returns, and
    // only then does the hub hear OUTER.
    EXPECT_EQ(log, (std::vector<std::string>{"view OUTER", "view INNER", "hub INNER {\"k\":1}", "hub OUTER "}));

    log.clear();
    // The explicit length keeps the zero byte; the last check counts two bytes after the prefix.
    sendCustomEvt(CMD::COMMON::RES_NOTIFY_ALERT, RawBytes{std::string("\x01\x00", 2)});
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "view 100010");
    EXPECT_EQ(log[1].size(), std::string("hub 100010 ").size() + 2);
}

TEST(CustomEvtPayload, CommandsCompareByKind) {
    Command text("RETURN_HALL"), id(CMD::COMMON::RES_NOTIFY_ALERT);
    EXPECT_TRUE(text == CMD::USER_DEFINE::RETURN_HALL);
    EXPECT_FALSE(text == CMD::COMMON::RES_NOTIFY_ALERT);
    EXPECT_TRUE(id == CMD::COMMON::RES_NOTIFY_ALERT);
    // The id prints as 100010, yet it does not equal the text "100010".
    EXPECT_FALSE(id == "100010");
    EventData fn(std::any(std::function<void()>([] {})));
    EXPECT_NE(fn.opaqueAs<std::function<void()>>(), nullptr);
    // Asking an opaque payload for its value gives null, not an exception.
    EXPECT_TRUE(fn.value().is_null());
    EventData none;
    EXPECT_TRUE(none.isNone());
    EXPECT_TRUE(none.bytes().empty());
}
