/*
 * Shows one banner and takes it through enter, wait and exit, each step started by the callback
 * that ends the action chain before it. All these chains run on node_content, so stopping its
 * actions cancels whichever step is pending. A touch listener records the finger position, and the
 * background's touch events use it to drag the banner or to decide the release. _gone is set by
 * whichever ending comes first, a tap, a newer banner or the finished exit, so at most one of the
 * three callbacks runs.
 */
#include "client/common/node/NotificationNode.h"

#include <cmath>

#include "client/base/WeakCall.h"
#include "client/cmd/CMD.h"
#include "client/packages/mvc/LayoutBridge.h"
#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/ValueReader.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/EaseBackIn.h"
#include "engine/action/EaseBackOut.h"
#include "engine/action/MoveTo.h"
#include "engine/action/Sequence.h"
#include "engine/core/Director.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/ui/Text.h"

HALL_REGISTER_VIEW(NotificationNode);

namespace notification {

// Tap is tested first, then distance to the right; a leftward drag of any length comes back. With
// no vertical offset, dx 9 is a tap, 10 and 250 go back, and 251 swipes out. A cancelled touch can
// still swipe out, since only the tap test looks at the flag.
Release releaseOutcome(eng::Vec2 beganPos, eng::Vec2 touchPos, bool cancelled) {
    float dx = touchPos.x - beganPos.x;
    float dy = touchPos.y - beganPos.y;
    if (!cancelled && std::fabs(dx) < 10 && std::fabs(dy) < 10) return Release::Tap;
    if (dx > 250) return Release::SwipeOut;
    return Release::Back;
}

}  // namespace notification

namespace {
// The touch types onBgTouch receives from mvc::connectTouch.
constexpr int kBegan = 0, kMoved = 1, kEnded = 2, kCancelled = 3;
}  // namespace

void NotificationNode::initUi(const eng::Value& info) {
    using values::field;
    eng::Node* root = getResourceNode();
    _n.node_content = bind(root, "node_content");
    _n.img_touch = bind<eng::Widget>(root, "img_touch");
    _n.img_bg = bind<eng::Widget>(_n.node_content, "img_bg");
    _n.txt_title = bind<eng::Text>(_n.node_content, "txt_title");
    _n.txt_text = bind<eng::Text>(_n.node_content, "txt_text");
    // The steps below use the content node unchecked, so without it no touch, animation or event
    // is set up.
    if (!_n.node_content) return;

    if (_n.txt_title) _n.txt_title->setString(values::asText(field(info, "title"), ""));
    if (_n.txt_text) _n.txt_text->setString(values::asText(field(info, "text"), ""));
    _lifeTime = values::asNumber(field(info, "lifeTime"), DEFAULT_LIFE_TIME);
    // Read before the enter animation, which places the content at this height; every later move
    // keeps to it.
    notificationPosY = _n.node_content->getPositionY();
    registerTouch();
    aniNotificationEnter();
    addCustomEvent();
}

void NotificationNode::setNotificationCallbacks(std::function<void()> click, std::function<void()> death,
                                                std::function<void()> cover) {
    _clickCallback = std::move(click);
    _deathCallback = std::move(death);
    _coverCallback = std::move(cover);
}

void NotificationNode::onCoustomEvt(const Command& cmd, const EventData&) {
    // A newer banner ends this one at once, without the exit slide, and the death callback does
    // not run.
    if (cmd != CMD::USER_DEFINE::SEND_NEW_NOTIFICATION || _gone) return;
    _gone = true;
    if (auto cb = _coverCallback) cb();
    close();
}

void NotificationNode::registerTouch() {
    if (_n.img_touch) {
        // Records where the finger is, in the touch area's space, and lets the touch through.
        auto listener = eng::EventListenerTouchOneByOne::create();
        // The background must still get the same touch, as its events drive onBgTouch.
        listener->setSwallowTouches(false);
        auto record = weakCall(this, [](NotificationNode& self, eng::Touch* touch) {
            if (self._n.img_touch && touch) self.touchPos = self._n.img_touch->convertToNodeSpace(touch->getLocation());
        });
        listener->onTouchBegan = [record](eng::Touch* t, eng::Event*) {
            record(t);
            return true;
        };
        listener->onTouchMoved = [record](eng::Touch* t, eng::Event*) { record(t); };
        listener->onTouchEnded = [record](eng::Touch* t, eng::Event*) { record(t); };
        listener->onTouchCancelled = [record](eng::Touch* t, eng::Event*) { record(t); };
        eng::Director::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, _n.img_touch);
    }
    if (_n.img_bg)
        mvc::connectTouch(*_n.img_bg,
                          weakCall(this, [](NotificationNode& self, eng::Node*, int type) { self.onBgTouch(type); }));
}

void NotificationNode::onBgTouch(int type) {
    if (type == kBegan) {
        // Taken even while touch is disabled, so a finger put down during the enter slide and
        // moved after it drags from its true starting point.
        beganPos = touchPos;
        return;
    }
    // Touch is off during the enter and exit slides, so a drag cannot interrupt them.
    if (!isTouchEnable || _gone) return;
    if (type == kMoved) {
        // Stops the wait or a return slide, either of which would otherwise move the content under
        // the finger.
        stopContent();
        // Follows the finger sideways only: a touch begun at x 100 and now at 160 puts the content
        // at 628.
        _n.node_content->setPosition(REST_X + touchPos.x - beganPos.x, notificationPosY);
        return;
    }
    if (type != kEnded && type != kCancelled) return;
    switch (notification::releaseOutcome(beganPos, touchPos, type == kCancelled)) {
        case notification::Release::Tap: {
            // Set before the callback, so a new banner announced from inside it does not also run
            // the cover callback.
            _gone = true;
            // The callback may release the last owner; this reference keeps the node alive through
            // close. It needs the node to be owned by a shared_ptr.
            auto keep = shared_from_this();
            if (auto cb = _clickCallback) cb();
            close();
            break;
        }
        case notification::Release::SwipeOut: aniNotificationExitFast(); break;
        case notification::Release::Back: aniBack(); break;
    }
}

void NotificationNode::stopContent() {
    if (_n.node_content) _n.node_content->stopAllActions();
}

void NotificationNode::aniNotificationEnter() {
    // Touch stays off until the slide ends; the end callback turns it on before starting the wait.
    isTouchEnable = false;
    stopContent();
    // The start lies 1300 to the left of the rest position, as far as the exit point lies to its
    // right.
    _n.node_content->setPosition(ENTER_FROM_X, notificationPosY);
    _n.node_content->runAction(
        eng::Sequence::create(eng::EaseBackOut::create(eng::MoveTo::create(MOVE_TIME, {REST_X, notificationPosY})),
                              eng::CallFunc::create(weakCall(this, [](NotificationNode& self) {
                                  self.isTouchEnable = true;
                                  self.aniNotificationWait();
                              }))));
}

void NotificationNode::aniNotificationWait() {
    if (!_n.node_content) return;
    // On the content, so a drag that stops the content's actions stops the wait too.
    _n.node_content->runAction(
        eng::Sequence::create(eng::DelayTime::create(float(_lifeTime)),
                              eng::CallFunc::create(weakCall(this, &NotificationNode::aniNotificationExit))));
}

void NotificationNode::aniNotificationExit() {
    if (!_n.node_content) return;
    stopContent();
    isTouchEnable = false;
    _n.node_content->runAction(
        eng::Sequence::create(eng::EaseBackIn::create(eng::MoveTo::create(MOVE_TIME, {EXIT_TO_X, notificationPosY})),
                              eng::CallFunc::create(weakCall(this, &NotificationNode::_death))));
}

// Starts from wherever the drag left the content: a swipe of 251 leaves it at 819, and it covers
// the remaining 1049 in 0.3 s.
void NotificationNode::aniNotificationExitFast() {
    stopContent();
    isTouchEnable = false;
    _n.node_content->runAction(eng::Sequence::create(eng::MoveTo::create(FAST_TIME, {EXIT_TO_X, notificationPosY}),
                                                     eng::CallFunc::create(weakCall(this, &NotificationNode::_death))));
}

// Touch stays enabled here, so the banner can be caught again on its way back; that stops the
// chain before its callback starts the wait.
void NotificationNode::aniBack() {
    stopContent();
    _n.node_content->runAction(
        eng::Sequence::create(eng::MoveTo::create(FAST_TIME, {REST_X, notificationPosY}),
                              eng::CallFunc::create(weakCall(this, &NotificationNode::aniNotificationWait))));
}

void NotificationNode::_death() {
    // A tap or a newer banner may have ended the node already, and its callback has then been run.
    if (_gone) return;
    _gone = true;
    auto keep = shared_from_this();
    if (auto cb = _deathCallback) cb();
    close();
}
