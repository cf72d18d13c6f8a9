/*
 * Keeps the registered listeners and delivers touch, key and custom events to them. Window and
 * script input is queued, then dispatched once per step in the order it came. For each event a
 * fresh ordered list is built: node-bound listeners from the front of the scene to the back, then
 * fixed-priority ones. A touch is offered at Began, and the listeners that claim it are the ones
 * that hear its later phases. Callbacks may add, remove or cancel listeners, so loops run over
 * copies and check each listener again before calling it.
 */
#include "engine/event/EventDispatcher.h"

#include "engine/core/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <unordered_map>

namespace eng {

namespace {
// Nodes in drawing order; touch skips hidden subtrees.
void collectDrawOrder(Node* n, std::vector<Node*>& out, bool skipHidden) {
    // Returning here drops the whole subtree, since children of a hidden node are not drawn
    // either.
    if (skipHidden && !n->isVisible()) return;
    const auto& kids = n->getSortedChildren();
    std::size_t i = 0;
    // Children with a negative z-order are drawn behind their parent, so they come first: kids at
    // -1, 0 and 2 give -1, the node, 0, 2. This relies on getSortedChildren being in ascending
    // order.
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) collectDrawOrder(kids[i].get(), out, skipHidden);
    out.push_back(n);
    for (; i < kids.size(); ++i) collectDrawOrder(kids[i].get(), out, skipHidden);
}
}  // namespace

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() {
    // Listeners may outlive the dispatcher through shared pointers; clearing the flag lets them be
    // registered with another one.
    for (auto& l : _listeners) l->_registered = false;
}

void EventDispatcher::addListener(const std::shared_ptr<EventListener>& listener) {
    listener->_registered = true;
    _listeners.push_back(listener);
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(const std::shared_ptr<EventListener>& listener,
                                                             Node* node) {
    // A listener that is already registered is left as it was, with its old node or priority;
    // remove it first to bind it elsewhere.
    if (!listener || !node || listener->_registered) return;
    listener->_node = NodeRef(node);
    listener->_fixedPriority = 0;
    addListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(const std::shared_ptr<EventListener>& listener, int priority) {
    if (!listener || listener->_registered) return;
    // Clears a node from an earlier registration, which would otherwise still decide the
    // listener's order and whether it is called.
    listener->_node = NodeRef();
    listener->_fixedPriority = priority;
    addListener(listener);
}

std::shared_ptr<EventListenerCustom> EventDispatcher::addCustomEventListener(const std::string& eventName,
                                                                             EventListenerCustom::Callback cb) {
    auto l = EventListenerCustom::create(eventName, std::move(cb));
    addEventListenerWithFixedPriority(l, 1);
    return l;
}

void EventDispatcher::removeEventListener(const std::shared_ptr<EventListener>& listener) {
    removeEventListener(listener.get());
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->_registered) return;
    // A dispatch under way still has this listener in its copied list; the cleared flag is what
    // makes it skip the call.
    listener->_registered = false;
    // Dispatches in progress hold their own references; erasing here is safe.
    std::erase_if(_listeners, [&](const auto& l) { return l.get() == listener; });
    std::erase_if(_claimed, [&](const auto& l) { return l.get() == listener; });
}

void EventDispatcher::removeEventListenersForTarget(const Node* node) {
    if (!node) return;
    // Collected first, because removeEventListener erases from _listeners and would break a loop
    // running over it.
    std::vector<std::shared_ptr<EventListener>> doomed;
    for (auto& l : _listeners)
        if (l->_node.get() == node) doomed.push_back(l);
    for (auto& l : doomed) removeEventListener(l.get());
}

void EventDispatcher::removeCustomEventListeners(std::string_view eventName) {
    std::vector<std::shared_ptr<EventListener>> doomed;
    for (auto& l : _listeners)
        if (l->_type == EventListener::Type::Custom &&
            static_cast<EventListenerCustom&>(*l).getEventName() == eventName)
            doomed.push_back(l);
    for (auto& l : doomed) removeEventListener(l.get());
}

void EventDispatcher::removeAllEventListeners() {
    for (auto& l : _listeners) l->_registered = false;
    _listeners.clear();
    _claimed.clear();
}

std::size_t EventDispatcher::listenerCountForTarget(const Node* node) const {
    return static_cast<std::size_t>(
        std::count_if(_listeners.begin(), _listeners.end(), [&](const auto& l) { return l->_node.get() == node; }));
}

// Whether a node-bound listener is called is decided at dispatch time from its node, so a
// node coming back needs nothing done.
void EventDispatcher::pauseEventListenersForTarget(const Node* node) { cancelClaims(node); }

// Decides at the moment of the call whether a listener may hear an event. Without a node, being
// registered and enabled is enough. With one, the node must be alive and running; touches also
// need it visible, while key and custom events reach hidden nodes too.
bool EventDispatcher::isCallable(const EventListener& l, bool touch) const {
    if (!l._registered || !l._enabled) return false;
    Node* node = l._node.get();
    if (!node) return true;
    // expired() comes first so that isRunning() is not asked of a dead node.
    if (l._node.expired() || !node->isRunning()) return false;
    return !touch || node->isVisibleInTree();
}

// Builds the calling order for one event type. The result holds shared pointers, so listeners
// removed during the dispatch stay alive until it ends. Node-bound listeners whose node is not
// reached in the running scene are left out.
std::vector<std::shared_ptr<EventListener>> EventDispatcher::orderedListeners(EventListener::Type type,
                                                                              bool touch) const {
    std::unordered_map<const Node*, std::vector<std::shared_ptr<EventListener>>> byNode;
    std::vector<std::shared_ptr<EventListener>> fixed;
    for (auto& l : _listeners) {
        if (l->_type != type) continue;
        if (l->_node) byNode[l->_node.get()].push_back(l);
        else fixed.push_back(l);
    }
    std::vector<std::shared_ptr<EventListener>> out;
    Director* d = Director::peekInstance();
    // With no running scene, just the fixed-priority listeners remain.
    if (!byNode.empty() && d && d->getRunningScene()) {
        std::vector<Node*> order;
        collectDrawOrder(d->getRunningScene(), order, touch);
        // Walked backwards, so the node drawn last, which lies on top, is asked first. Listeners
        // on the same node keep the order they were added in.
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            auto f = byNode.find(*it);
            if (f != byNode.end()) out.insert(out.end(), f->second.begin(), f->second.end());
        }
    }
    // Lower numbers go first and ties keep their registration order: 1, -5, 1 becomes -5, 1, 1.
    // Even a negative priority comes after the node-bound listeners, since these are appended
    // below.
    std::stable_sort(fixed.begin(), fixed.end(),
                     [](const auto& a, const auto& b) { return a->_fixedPriority < b->_fixedPriority; });
    out.insert(out.end(), fixed.begin(), fixed.end());
    return out;
}

void EventDispatcher::dispatchEvent(Event& event) {
    // The casts rely on the type tag matching the real class, so a subclass must pass its proper
    // Type to Event.
    switch (event.getType()) {
        case Event::Type::Touch: dispatchTouchEvent(static_cast<EventTouch&>(event)); break;
        case Event::Type::Keyboard: dispatchKeyboardEvent(static_cast<EventKeyboard&>(event)); break;
        case Event::Type::Custom: dispatchCustom(static_cast<EventCustom&>(event)); break;
    }
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, std::any data) {
    EventCustom ev(eventName, std::move(data));
    dispatchCustom(ev);
}

void EventDispatcher::dispatchCustom(EventCustom& event) {
    auto list = orderedListeners(EventListener::Type::Custom, false);
    for (auto& l : list) {
        auto& cl = static_cast<EventListenerCustom&>(*l);
        // Checked for each listener just before its call, as an earlier callback may have removed
        // or disabled it.
        if (cl.getEventName() != event.getEventName() || !isCallable(cl, false)) continue;
        // Holds the node until the end of this pass, so a callback that takes it off the scene
        // does not destroy it mid-call.
        auto keep = cl._node.lock();
        auto cb = cl.getCallback();  // the listener may be replaced or dropped inside its own call
        if (!cb) continue;
        event.setCurrentTarget(cl._node.get());
        cb(&event);
        if (event.isStopped()) break;
    }
    // Clears the target of the last call, so the caller's event does not keep a pointer to a node
    // that may be gone.
    event.setCurrentTarget(nullptr);
}

void EventDispatcher::dispatchKeyboardEvent(EventKeyboard& event) {
    auto list = orderedListeners(EventListener::Type::Keyboard, false);
    for (auto& l : list) {
        auto& kl = static_cast<EventListenerKeyboard&>(*l);
        if (!isCallable(kl, false)) continue;
        auto keep = kl._node.lock();
        // Copied, so a callback that replaces the listener's handler does not destroy the function
        // it is running in.
        auto cb = event.isPressed() ? kl.onKeyPressed : kl.onKeyReleased;
        if (!cb) continue;
        event.setCurrentTarget(kl._node.get());
        cb(event.getKeyCode(), &event);
        if (event.isStopped()) break;
    }
    event.setCurrentTarget(nullptr);
}

// Began goes down the ordered list and records who claims the touch; Moved, Ended and Cancelled go
// to those claimants alone. If A on top claims without swallowing and B below claims and swallows,
// C under them hears nothing, while A and B both get the moves.
void EventDispatcher::dispatchTouchEvent(EventTouch& event) {
    using Phase = EventTouch::Phase;
    Touch* touch = event.getTouch();
    if (event.getPhase() == Phase::Began) {
        _claimed.clear();
        auto list = orderedListeners(EventListener::Type::TouchOneByOne, true);
        for (auto& l : list) {
            auto& tl = static_cast<EventListenerTouchOneByOne&>(*l);
            if (!isCallable(tl, true)) continue;
            auto keep = tl._node.lock();
            auto cb = tl.onTouchBegan;
            if (!cb) continue;
            event.setCurrentTarget(tl._node.get());
            bool claimed = cb(touch, &event);
            // A listener that removed itself inside the callback is not recorded, even if it
            // returned true.
            if (claimed && tl._registered) {
                _claimed.push_back(l);
                if (tl.isSwallowTouches()) break;
            }
            if (event.isStopped()) break;
        }
        event.setCurrentTarget(nullptr);
        return;
    }

    // A copy, since callbacks may remove listeners or cancel claims while the loop runs.
    auto claimed = _claimed;
    // Cleared before the callbacks, so one that cancels the touch finds no claims left and nobody
    // is told of its end twice.
    if (event.getPhase() == Phase::Ended || event.getPhase() == Phase::Cancelled) _claimed.clear();
    for (auto& l : claimed) {
        auto& tl = static_cast<EventListenerTouchOneByOne&>(*l);
        if (!tl._registered) continue;
        if (tl._node.expired()) continue;
        auto keep = tl._node.lock();
        Phase phase = event.getPhase();
        if (!isCallable(tl, true)) {
            // Hidden or disabled since it claimed the touch: it hears the touch end as cancelled.
            // Off the scene it was already told on exit.
            std::erase_if(_claimed, [&](const auto& c) { return c == l; });
            if (Node* n = tl._node.get(); n && !n->isRunning()) continue;
            // A listener disabled during the touch thus gets onTouchCancelled even when the real
            // phase is Ended, so a pressed button does not fire.
            phase = Phase::Cancelled;
        }
        std::function<void(Touch*, Event*)> cb;
        switch (phase) {
            case Phase::Moved: cb = tl.onTouchMoved; break;
            case Phase::Ended: cb = tl.onTouchEnded; break;
            default: cb = tl.onTouchCancelled; break;
        }
        if (!cb) continue;
        event.setCurrentTarget(tl._node.get());
        if (phase == event.getPhase()) {
            cb(touch, &event);
        } else {
            // A separate event, so that its phase reads Cancelled while the remaining claimants
            // still get the original. Stopping it does not stop the original.
            EventTouch cancel(Phase::Cancelled, touch);
            cancel.setCurrentTarget(tl._node.get());
            cb(touch, &cancel);
        }
        if (event.isStopped()) break;
    }
    event.setCurrentTarget(nullptr);
}

// Ends the claims of one node, or of every node when given nullptr, and tells their listeners. It
// does not ask isCallable, so a hidden or disabled listener still hears the cancel and can reset
// its state.
void EventDispatcher::cancelClaims(const Node* onlyFor) {
    if (_claimed.empty()) return;
    std::vector<std::shared_ptr<EventListener>> hit;
    for (auto& l : _claimed)
        if (!onlyFor || l->_node.get() == onlyFor) hit.push_back(l);
    if (hit.empty()) return;
    // Taken out of _claimed before any callback runs, so a nested cancel cannot reach the same
    // listener again.
    std::erase_if(_claimed, [&](const auto& l) { return std::find(hit.begin(), hit.end(), l) != hit.end(); });
    EventTouch cancel(EventTouch::Phase::Cancelled, &_touch);
    for (auto& l : hit) {
        auto& tl = static_cast<EventListenerTouchOneByOne&>(*l);
        if (!tl._registered || !tl.onTouchCancelled) continue;
        auto keep = tl._node.lock();
        auto cb = tl.onTouchCancelled;
        cancel.setCurrentTarget(tl._node.get());
        cb(&_touch, &cancel);
    }
}

void EventDispatcher::cancelCurrentTouch() {
    if (!_touchDown) return;
    // Lowered first, so a cancel callback that calls this again returns at once.
    _touchDown = false;
    cancelClaims(nullptr);
    _claimed.clear();
}

// --- input

void EventDispatcher::queueTouch(EventTouch::Phase phase, Vec2 location) {
    _queue.push_back(QueuedTouch{phase, location});
}
void EventDispatcher::queueKey(EventKeyboard::KeyCode key, bool pressed) { _queue.push_back(QueuedKey{key, pressed}); }

// Press and release are queued together, so listeners for either one respond to Back.
void EventDispatcher::queueBackKey() {
    queueKey(EventKeyboard::KeyCode::Back, true);
    queueKey(EventKeyboard::KeyCode::Back, false);
}

void EventDispatcher::dispatchTouch(EventTouch::Phase phase, Vec2 location) {
    using Phase = EventTouch::Phase;
    if (phase == Phase::Began) {
        // One touch at a time: a new press first cancels one whose end never arrived.
        cancelCurrentTouch();
        // _touch is one object reused for every touch, so a listener that keeps the pointer will
        // later see another touch's id and position.
        _touch.setTouchInfo(_nextTouchId++, location);
        _touchDown = true;
    } else {
        // Moves and ends without a Began are dropped, such as those still arriving after
        // cancelCurrentTouch.
        if (!_touchDown) return;
        _touch.moveTo(location);
        // Lowered before dispatch, so a callback that calls cancelCurrentTouch during Ended does
        // nothing.
        if (phase != Phase::Moved) _touchDown = false;
    }
    EventTouch ev(phase, &_touch);
    dispatchTouchEvent(ev);
}

void EventDispatcher::dispatchKey(EventKeyboard::KeyCode key, bool pressed) {
    EventKeyboard ev(key, pressed);
    dispatchKeyboardEvent(ev);
}

void EventDispatcher::dispatchBackKey() {
    dispatchKey(EventKeyboard::KeyCode::Back, true);
    dispatchKey(EventKeyboard::KeyCode::Back, false);
}

void EventDispatcher::dispatchQueuedInput() {
    // Only what was queued before this step; input queued by a listener waits for the next frame.
    std::size_t n = _queue.size();
    // With three items queued and a listener adding two, three are dispatched and two stay. The
    // empty test covers a callback that shortens the queue, for instance through a nested call.
    for (std::size_t i = 0; i < n && !_queue.empty(); ++i) {
        // Copied and popped before dispatch, so the item stays valid whatever a listener does to
        // the queue.
        auto item = _queue.front();
        _queue.pop_front();
        if (auto* t = std::get_if<QueuedTouch>(&item)) dispatchTouch(t->phase, t->location);
        else if (auto* k = std::get_if<QueuedKey>(&item)) dispatchKey(k->key, k->pressed);
    }
}

}  // namespace eng
