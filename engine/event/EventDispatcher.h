#pragma once
// The one event dispatcher: touch (single touch), keyboard (Back) and custom events.
//
// Order for every kind: listeners bound to nodes on the running scene, topmost first
// (reverse drawing order), then fixed-priority listeners in ascending priority (equal
// priorities in the order they were added). Touch listeners of hidden nodes (or nodes under
// a hidden ancestor) are skipped.
//
// Dispatch is synchronous and re-entrant: the listeners called are those registered when
// the dispatch started; one removed (or whose node left the scene) meanwhile is not called
// after that. A listener's node is kept alive while its callback runs.
//
// Input from outside (the platform layer, tests, the scripted driver): queueTouch/queueKey
// keep events for the director's input step of the next frame; dispatchTouch/dispatchKey
// deliver at once.
#include "engine/event/EventKeyboard.h"
#include "engine/event/EventListener.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/event/EventListenerKeyboard.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/event/EventTouch.h"
#include "engine/math/Geometry.h"

#include <any>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace eng {

class Node;

class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // A listener is registered once; adding it again is ignored.
    void addEventListenerWithSceneGraphPriority(const std::shared_ptr<EventListener>& listener, Node* node);
    void addEventListenerWithFixedPriority(const std::shared_ptr<EventListener>& listener, int priority);
    // Fixed priority 1.
    std::shared_ptr<EventListenerCustom> addCustomEventListener(const std::string& eventName,
                                                                EventListenerCustom::Callback cb);
    void removeEventListener(const std::shared_ptr<EventListener>& listener);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(const Node* node);
    void removeCustomEventListeners(std::string_view eventName);
    void removeAllEventListeners();
    std::size_t listenerCountForTarget(const Node* node) const;

    // Done when a bound node exits: its claimed touch is cancelled.
    void pauseEventListenersForTarget(const Node* node);

    void dispatchEvent(Event& event);
    void dispatchCustomEvent(const std::string& eventName, std::any data = {});

    // --- input, in design-space points
    void queueTouch(EventTouch::Phase phase, Vec2 location);
    void queueKey(EventKeyboard::KeyCode key, bool pressed);
    void queueBackKey();  // press and release
    // One touch at a time: a began while a touch is down cancels the earlier touch first.
    void dispatchTouch(EventTouch::Phase phase, Vec2 location);
    void dispatchKey(EventKeyboard::KeyCode key, bool pressed);
    void dispatchBackKey();
    // The director's input step.
    void dispatchQueuedInput();
    bool isTouchDown() const { return _touchDown; }
    // Claimers of the current touch are told it is cancelled; used when a scene is replaced.
    void cancelCurrentTouch();

private:
    struct QueuedTouch {
        EventTouch::Phase phase;
        Vec2 location;
    };
    struct QueuedKey {
        EventKeyboard::KeyCode key;
        bool pressed;
    };
    void addListener(const std::shared_ptr<EventListener>& listener);
    // Registered listeners of one type in calling order.
    std::vector<std::shared_ptr<EventListener>> orderedListeners(EventListener::Type type, bool touch) const;
    bool isCallable(const EventListener& listener, bool touch) const;
    void dispatchTouchEvent(EventTouch& event);
    void dispatchKeyboardEvent(EventKeyboard& event);
    void dispatchCustom(EventCustom& event);
    void cancelClaims(const Node* onlyFor);

    std::vector<std::shared_ptr<EventListener>> _listeners;
    std::vector<std::shared_ptr<EventListener>> _claimed;  // of the current touch, in claim order
    std::deque<std::variant<QueuedTouch, QueuedKey>> _queue;
    Touch _touch;
    bool _touchDown = false;
    int _nextTouchId = 1;
};

}  // namespace eng
