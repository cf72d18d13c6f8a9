#include "client/common/node/NotificationNode.h"

#include <cmath>

#include "client/cmd/CMD.h"
#include "client/packages/mvc/LayoutBridge.h"
#include "client/packages/mvc/RegisterView.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/EaseBackIn.h"
#include "engine/action/EaseBackOut.h"
#include "engine/action/MoveTo.h"
#include "engine/action/Sequence.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/ui/Text.h"

HALL_REGISTER_VIEW(NotificationNode);

namespace notification {

Release releaseOutcome(eng::Vec2 beganPos, eng::Vec2 touchPos, bool cancelled) {
    float dx = touchPos.x - beganPos.x;
    float dy = touchPos.y - beganPos.y;
    if (!cancelled && std::fabs(dx) < 10 && std::fabs(dy) < 10) return Release::Tap;
    if (dx > 250) return Release::SwipeOut;
    return Release::Back;
}

}  // namespace notification

namespace {
constexpr int kBegan = 0, kMoved = 1, kEnded = 2, kCancelled = 3;

std::string textOf(const eng::Value& info, const char* key) {
    if (!info.is_object() || !info.contains(key)) return {};
    const auto& v = info[key];
    return v.is_string() ? v.get<std::string>() : v.is_null() ? std::string() : v.dump();
}
}  // namespace

void NotificationNode::initUi(const eng::Value& info) {
    eng::Node* root = getResourceNode();
    auto find = [&](eng::Node* parent, const char* name) {
        eng::Node* n = parent ? parent->getChildByName(name) : nullptr;
        if (!n) eng::log::error("common/node/NotificationNode: no child " + std::string(name));
        return n;
    };
    _n.node_content = find(root, "node_content");
    _n.img_touch = find(root, "img_touch");
    _n.img_bg = find(_n.node_content, "img_bg");
    _n.txt_title = find(_n.node_content, "txt_title");
    _n.txt_text = find(_n.node_content, "txt_text");
    if (!_n.node_content) return;

    if (auto* t = dynamic_cast<eng::Text*>(_n.txt_title)) t->setString(textOf(info, "title"));
    if (auto* t = dynamic_cast<eng::Text*>(_n.txt_text)) t->setString(textOf(info, "text"));
    if (info.is_object() && info.contains("lifeTime") && info["lifeTime"].is_number())
        _lifeTime = info["lifeTime"].get<double>();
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
    if (cmd != CMD::USER_DEFINE::SEND_NEW_NOTIFICATION || _gone) return;
    _gone = true;
    if (auto cb = _coverCallback) cb();
    close();
}

void NotificationNode::registerTouch() {
    if (_n.img_touch) {
        // Records where the finger is, in the touch area's space, and lets the touch through.
        auto listener = eng::EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(false);
        std::weak_ptr<eng::Node> weak = weak_from_this();
        auto record = [weak](eng::Touch* touch) {
            auto self = std::static_pointer_cast<NotificationNode>(weak.lock());
            if (self && self->_n.img_touch && touch)
                self->touchPos = self->_n.img_touch->convertToNodeSpace(touch->getLocation());
        };
        listener->onTouchBegan = [record](eng::Touch* t, eng::Event*) {
            record(t);
            return true;
        };
        listener->onTouchMoved = [record](eng::Touch* t, eng::Event*) { record(t); };
        listener->onTouchEnded = [record](eng::Touch* t, eng::Event*) { record(t); };
        listener->onTouchCancelled = [record](eng::Touch* t, eng::Event*) { record(t); };
        eng::Director::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, _n.img_touch);
    }
    if (_n.img_bg) {
        std::weak_ptr<eng::Node> weak = weak_from_this();
        mvc::connectTouch(*_n.img_bg, [weak](eng::Node*, int type) {
            if (auto self = std::static_pointer_cast<NotificationNode>(weak.lock())) self->onBgTouch(type);
        });
    }
}

void NotificationNode::onBgTouch(int type) {
    if (type == kBegan) {
        beganPos = touchPos;
        return;
    }
    if (!isTouchEnable || _gone) return;
    if (type == kMoved) {
        stopContent();
        _n.node_content->setPosition(REST_X + touchPos.x - beganPos.x, notificationPosY);
        return;
    }
    if (type != kEnded && type != kCancelled) return;
    switch (notification::releaseOutcome(beganPos, touchPos, type == kCancelled)) {
        case notification::Release::Tap: {
            _gone = true;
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
    isTouchEnable = false;
    stopContent();
    _n.node_content->setPosition(ENTER_FROM_X, notificationPosY);
    std::weak_ptr<eng::Node> weak = weak_from_this();
    _n.node_content->runAction(
        eng::Sequence::create(eng::EaseBackOut::create(eng::MoveTo::create(MOVE_TIME, {REST_X, notificationPosY})),
                              eng::CallFunc::create([weak] {
                                  auto self = std::static_pointer_cast<NotificationNode>(weak.lock());
                                  if (!self) return;
                                  self->isTouchEnable = true;
                                  self->aniNotificationWait();
                              })));
}

void NotificationNode::aniNotificationWait() {
    if (!_n.node_content) return;
    std::weak_ptr<eng::Node> weak = weak_from_this();
    // On the content, so a drag that stops the content's actions stops the wait too.
    _n.node_content->runAction(
        eng::Sequence::create(eng::DelayTime::create(float(_lifeTime)), eng::CallFunc::create([weak] {
                                  auto self = std::static_pointer_cast<NotificationNode>(weak.lock());
                                  if (self) self->aniNotificationExit();
                              })));
}

void NotificationNode::aniNotificationExit() {
    if (!_n.node_content) return;
    stopContent();
    isTouchEnable = false;
    std::weak_ptr<eng::Node> weak = weak_from_this();
    _n.node_content->runAction(
        eng::Sequence::create(eng::EaseBackIn::create(eng::MoveTo::create(MOVE_TIME, {EXIT_TO_X, notificationPosY})),
                              eng::CallFunc::create([weak] {
                                  if (auto self = std::static_pointer_cast<NotificationNode>(weak.lock()))
                                      self->_death();
                              })));
}

void NotificationNode::aniNotificationExitFast() {
    stopContent();
    isTouchEnable = false;
    std::weak_ptr<eng::Node> weak = weak_from_this();
    _n.node_content->runAction(eng::Sequence::create(
        eng::MoveTo::create(FAST_TIME, {EXIT_TO_X, notificationPosY}), eng::CallFunc::create([weak] {
            if (auto self = std::static_pointer_cast<NotificationNode>(weak.lock())) self->_death();
        })));
}

void NotificationNode::aniBack() {
    stopContent();
    std::weak_ptr<eng::Node> weak = weak_from_this();
    _n.node_content->runAction(
        eng::Sequence::create(eng::MoveTo::create(FAST_TIME, {REST_X, notificationPosY}), eng::CallFunc::create([weak] {
                                  if (auto self = std::static_pointer_cast<NotificationNode>(weak.lock()))
                                      self->aniNotificationWait();
                              })));
}

void NotificationNode::_death() {
    if (_gone) return;
    _gone = true;
    auto keep = shared_from_this();
    if (auto cb = _deathCallback) cb();
    close();
}
