/*
 * Implements the tree that positions, draws and runs nodes. Geometry setters record values and
 * mark a visible change; transforms are computed from them on request, while displayed opacity and
 * colour are pushed down to the children when set. insertChild() and detachChild() are the paths
 * by which children join and leave, and they fire the life-cycle calls when the parent or child is
 * running. visit() walks the tree in z order, sorting children only when their order is dirty.
 * Timers, actions and listeners live in the Director's services, keyed by node address.
 */
#include "engine/scene/Node.h"

#include "engine/action/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/VisibleChange.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace eng {

namespace {
// One counter serves all nodes, so siblings with equal z can be ordered by who came last.
std::uint64_t g_nextArrival = 1;

// Multiplies two 0..255 fractions, rounding to nearest: 100 and 130 give 13127 / 255 = 51, where
// plain division would give 50. A factor of 255 leaves the other value unchanged.
std::uint8_t mul255(std::uint8_t a, std::uint8_t b) { return static_cast<std::uint8_t>((a * b + 127) / 255); }

// All four corners are transformed because rotation or a negative scale can make any of them the
// extreme one.
Rect hullOf(const AffineTransform& t, Size size) {
    Vec2 p[4] = {t.apply({0, 0}), t.apply({size.width, 0}), t.apply({0, size.height}),
                 t.apply({size.width, size.height})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (auto& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}
}  // namespace

Node::Node() = default;

Node::~Node() {
    // Timers, actions and listeners hold only weak handles; drop their entries now so a
    // later node at the same address does not inherit them.
    if (Director* d = Director::peekInstance()) {
        d->getScheduler().unscheduleAllForTarget(this);
        d->getActionManager().removeAllActionsFromTarget(this);
        d->getEventDispatcher().removeEventListenersForTarget(this);
    }
    // Children may outlive this node through other shared pointers, and their raw parent link
    // would then dangle.
    for (auto& c : _children)
        if (c->_parent == this) c->_parent = nullptr;
}

std::shared_ptr<Node> Node::create() { return std::make_shared<Node>(); }

// --- geometry

void Node::setPosition(Vec2 position) {
    // Leaving normalized mode can move the node even if _position already equals the new value, so
    // the switch is marked separately.
    if (_usesNormalizedPosition) markVisibleChange();
    _usesNormalizedPosition = false;
    setDrawn(_position, position);
}

Vec2 Node::getPosition() const {
    // Computed on each call, so it follows the parent's size: (0.5, 1) in a 200 x 100 parent gives
    // (100, 100). Without a parent the plain position is returned.
    if (_usesNormalizedPosition && _parent) {
        Size s = _parent->getContentSize();
        return {_normalizedPosition.x * s.width, _normalizedPosition.y * s.height};
    }
    return _position;
}

void Node::setNormalizedPosition(Vec2 normalized) {
    if (!_usesNormalizedPosition) markVisibleChange();
    _usesNormalizedPosition = true;
    setDrawn(_normalizedPosition, normalized);
}

void Node::setAnchorPoint(Vec2 anchor) { setDrawn(_anchorPoint, anchor); }

Vec2 Node::getAnchorPointInPoints() const {
    return {_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height};
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) { setDrawn(_ignoreAnchor, ignore); }
void Node::setContentSize(Size size) { setDrawn(_contentSize, size); }
void Node::setScale(float scale) {
    setDrawn(_scaleX, scale);
    setDrawn(_scaleY, scale);
}
void Node::setScaleX(float sx) { setDrawn(_scaleX, sx); }
void Node::setScaleY(float sy) { setDrawn(_scaleY, sy); }
void Node::setRotation(float degrees) { setDrawn(_rotation, degrees); }
void Node::setVisible(bool visible) { setDrawn(_visible, visible); }

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->_parent)
        if (!n->_visible) return false;
    return true;
}

// --- opacity and colour

void Node::setOpacity(std::uint8_t opacity) {
    _opacity = opacity;
    // 255 means no dimming: used for a root, or below a parent that does not cascade.
    std::uint8_t parent = (_parent && _parent->_cascadeOpacity) ? _parent->_displayedOpacity : 255;
    updateDisplayedOpacity(parent);
}

void Node::setColor(Color3B color) {
    _color = color;
    Color3B parent = (_parent && _parent->_cascadeColor) ? _parent->_displayedColor : Color3B{};
    updateDisplayedColor(parent);
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    _cascadeOpacity = enabled;
    // The node's own displayed value stays the same, but its children need the new factor, and
    // setting the same opacity again pushes it down.
    setOpacity(_opacity);
}

void Node::setCascadeColorEnabled(bool enabled) {
    _cascadeColor = enabled;
    setColor(_color);
}

void Node::updateDisplayedOpacity(std::uint8_t parentOpacity) {
    // With 128 here and 128 from the parent, the displayed value is 64. With cascading off,
    // children receive 255 and start afresh.
    setDrawn(_displayedOpacity, mul255(_opacity, parentOpacity));
    std::uint8_t down = _cascadeOpacity ? _displayedOpacity : 255;
    for (auto& c : _children) c->updateDisplayedOpacity(down);
}

void Node::updateDisplayedColor(Color3B parentColor) {
    setDrawn(_displayedColor, Color3B{mul255(_color.r, parentColor.r), mul255(_color.g, parentColor.g),
                                      mul255(_color.b, parentColor.b)});
    Color3B down = _cascadeColor ? _displayedColor : Color3B{};
    for (auto& c : _children) c->updateDisplayedColor(down);
}

// --- children

void Node::addChild(const std::shared_ptr<Node>& child) {
    if (child) insertChild(child, child->_localZOrder);
}

void Node::addChild(const std::shared_ptr<Node>& child, int localZOrder) { insertChild(child, localZOrder); }

void Node::addChild(const std::shared_ptr<Node>& child, int localZOrder, int tag) {
    if (!child) return;
    // Set before insertion so that onEnter, which may run inside insertChild(), already sees the
    // tag.
    child->setTag(tag);
    insertChild(child, localZOrder);
}

void Node::addChild(const std::shared_ptr<Node>& child, int localZOrder, const std::string& name) {
    if (!child) return;
    child->setName(name);
    insertChild(child, localZOrder);
}

void Node::insertChild(const std::shared_ptr<Node>& child, int localZOrder) {
    if (!child) return;
    // A child is never moved implicitly: it must be removed from its old parent first.
    if (child->_parent) {
        log::error("addChild: node '" + child->_name + "' already has a parent");
        return;
    }
    // Starting at this node catches adding a node to itself as well as adding an ancestor. Such a
    // loop would make the parent walks endless and keep the shared pointers alive forever.
    for (const Node* n = this; n; n = n->_parent) {
        if (n == child.get()) {
            log::error("addChild: node '" + child->_name + "' would contain itself");
            return;
        }
    }
    markVisibleChange();
    child->_parent = this;
    child->_localZOrder = localZOrder;
    child->_orderOfArrival = g_nextArrival++;
    _children.push_back(child);
    _childrenOrderDirty = true;
    // Displayed values are brought up to date before onEnter, so enter callbacks see the final
    // ones.
    child->updateDisplayedOpacity(_cascadeOpacity ? _displayedOpacity : 255);
    child->updateDisplayedColor(_cascadeColor ? _displayedColor : Color3B{});
    if (_running) {
        child->onEnter();
        // onEnter may have removed the child again, hence the second look at its parent and
        // running state.
        if (_transitionFinished && child->_parent == this && child->_running) child->onEnterTransitionFinish();
    }
}

void Node::detachChild(std::size_t index, bool cleanup) {
    std::shared_ptr<Node> child = _children[index];  // alive until we are done with it
    // Erased before any callback runs, so a child that removes itself during onExit is not found
    // and is not detached twice. The index must be valid; it is not checked.
    _children.erase(_children.begin() + static_cast<std::ptrdiff_t>(index));
    markVisibleChange();
    // The parent link stays during onExit / cleanup so the child can still find its scene.
    if (child->_running) child->onExit();
    if (cleanup) child->cleanup();
    if (child->_parent == this) child->_parent = nullptr;
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    for (std::size_t i = 0; i < _children.size(); ++i) {
        if (_children[i].get() == child) {
            detachChild(i, cleanup);
            return;
        }
    }
}

// A missing tag or name yields nullptr, which removeChild() ignores.
void Node::removeChildByTag(int tag, bool cleanup) { removeChild(getChildByTag(tag), cleanup); }
void Node::removeChildByName(std::string_view name, bool cleanup) { removeChild(getChildByName(name), cleanup); }

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    while (!_children.empty()) detachChild(_children.size() - 1, cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    // The parent may hold the last reference, so this node can be gone when the call returns.
    if (_parent) _parent->removeChild(this, cleanup);
}

void Node::setLocalZOrder(int z) {
    if (z == _localZOrder) return;
    markVisibleChange();
    _localZOrder = z;
    // A changed z counts as a new arrival, placing the node above siblings that already have that
    // z. Setting the same z returns early and keeps its place.
    _orderOfArrival = g_nextArrival++;
    if (_parent) _parent->_childrenOrderDirty = true;
}

const std::vector<std::shared_ptr<Node>>& Node::getSortedChildren() const {
    // Sorts the stored vector itself, which is why it is mutable. As (z, arrival), the children
    // (0,5), (-1,7), (0,3) become (-1,7), (0,3), (0,5).
    if (_childrenOrderDirty) {
        std::stable_sort(_children.begin(), _children.end(), [](const auto& a, const auto& b) {
            if (a->_localZOrder != b->_localZOrder) return a->_localZOrder < b->_localZOrder;
            return a->_orderOfArrival < b->_orderOfArrival;
        });
        _childrenOrderDirty = false;
    }
    return _children;
}

Node* Node::getChildByTag(int tag) const {
    // Looks at direct children only. With duplicate tags the first in the current order wins, and
    // sorting can change which one that is.
    for (auto& c : _children)
        if (c->_tag == tag) return c.get();
    return nullptr;
}

Node* Node::getChildByName(std::string_view name) const {
    for (auto& c : _children)
        if (c->_name == name) return c.get();
    return nullptr;
}

Node* Node::findDescendantByName(std::string_view name) const {
    // The queue visits level by level, so a shallower match beats a deeper one. The start node
    // itself is not tested.
    std::deque<const Node*> queue{this};
    while (!queue.empty()) {
        const Node* n = queue.front();
        queue.pop_front();
        for (auto& c : n->_children) {
            if (c->_name == name) return c.get();
            queue.push_back(c.get());
        }
    }
    return nullptr;
}

Node* Node::findByPath(std::string_view path) const {
    const Node* cur = this;
    bool any = false;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view seg = path.substr(0, slash);
        // For "a//b" the segments are "a", an empty one that is skipped, and "b", searched for
        // below the node found for "a".
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (seg.empty()) continue;
        cur = cur->findDescendantByName(seg);
        if (!cur) return nullptr;
        any = true;
    }
    // A path with no real segment, such as "" or "/", gives nullptr rather than this node.
    return any ? const_cast<Node*>(cur) : nullptr;
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->_parent) n = n->_parent;
    // The topmost ancestor need not be a Scene; a detached tree gives nullptr.
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

// --- transforms

AffineTransform Node::getNodeToParentTransform() const {
    constexpr float kPi = 3.14159265358979f;
    float rad = -_rotation * kPi / 180.0f;  // clockwise degrees
    // Unrotated nodes skip the trigonometry and keep exact axes.
    float cs = _rotation == 0 ? 1.0f : std::cos(rad);
    float sn = _rotation == 0 ? 0.0f : std::sin(rad);
    AffineTransform t;
    // At 90 degrees and scale 1, a = 0, b = -1, c = 1, d = 0: local x points down, which is
    // clockwise with y up.
    t.a = cs * _scaleX;
    t.b = sn * _scaleX;
    t.c = -sn * _scaleY;
    t.d = cs * _scaleY;
    Vec2 pos = getPosition();
    Vec2 ap = _ignoreAnchor ? Vec2{} : getAnchorPointInPoints();
    // The translation is chosen so that the anchor, after scaling and rotation, lands exactly on
    // the position.
    t.tx = pos.x - (t.a * ap.x + t.c * ap.y);
    t.ty = pos.y - (t.b * ap.x + t.d * ap.y);
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor goes on the left, so it is applied after the transforms below it.
    for (const Node* p = _parent; p; p = p->_parent) t = p->getNodeToParentTransform() * t;
    return t;
}

Vec2 Node::convertToWorldSpace(Vec2 p) const { return getNodeToWorldTransform().apply(p); }
Vec2 Node::convertToNodeSpace(Vec2 p) const { return getWorldToNodeTransform().apply(p); }
Vec2 Node::convertToWorldSpaceAR(Vec2 p) const { return convertToWorldSpace(p + getAnchorPointInPoints()); }
Vec2 Node::convertToNodeSpaceAR(Vec2 p) const { return convertToNodeSpace(p) - getAnchorPointInPoints(); }
Rect Node::getBoundingBox() const { return hullOf(getNodeToParentTransform(), _contentSize); }
Rect Node::getWorldBoundingBox() const { return hullOf(getNodeToWorldTransform(), _contentSize); }

// --- drawing

void Node::visit(Renderer& renderer, const AffineTransform& parentTransform, std::uint32_t flags) {
    // An invisible node hides its whole subtree.
    if (!_visible) return;
    AffineTransform world = parentTransform * getNodeToParentTransform();
    // This refers to the live vector, so children must not be added or removed while it is being
    // walked.
    const auto& kids = getSortedChildren();
    std::size_t i = 0;
    for (; i < kids.size() && kids[i]->_localZOrder < 0; ++i) kids[i]->visit(renderer, world, flags);
    draw(renderer, world, flags);
    for (; i < kids.size(); ++i) kids[i]->visit(renderer, world, flags);
}

void Node::draw(Renderer&, const AffineTransform&, std::uint32_t) {}

// --- life cycle

void Node::onEnter() {
    // Holds a reference so that a callback releasing the last outside one cannot destroy the node
    // midway. For a node not owned by a shared_ptr, lock() gives null instead of throwing.
    auto self = weak_from_this().lock();
    _running = true;
    _transitionFinished = false;
    resumeSchedulerAndActions();
    // Iterates a copy because onEnter handlers may change the tree; the check below skips children
    // removed meanwhile or already entered.
    auto kids = _children;
    for (auto& c : kids)
        if (c->_parent == this && !c->_running) c->onEnter();
    if (_onEnterCallback && _running) {
        // Called through a copy, since the callback may replace the stored one while it runs.
        auto cb = _onEnterCallback;
        cb();
    }
}

void Node::onEnterTransitionFinish() {
    auto self = weak_from_this().lock();
    _transitionFinished = true;
    auto kids = _children;
    for (auto& c : kids)
        if (c->_parent == this && c->_running) c->onEnterTransitionFinish();
    // Children finish first, and one of them may have taken this node off the stage, so the
    // running state is tested again.
    if (_onEnterTransitionFinishCallback && _running) {
        auto cb = _onEnterTransitionFinishCallback;
        cb();
    }
}

void Node::onExit() {
    auto self = weak_from_this().lock();
    // Pausing, not removing, lets a node detached without cleanup carry on in its next parent.
    pauseSchedulerAndActions();
    _running = false;
    _transitionFinished = false;
    auto kids = _children;
    for (auto& c : kids)
        if (c->_running) c->onExit();
    if (_onExitCallback) {
        auto cb = _onExitCallback;
        cb();
    }
}

void Node::cleanup() {
    // Cleanup covers the whole subtree, this node's own entries before its children's. It leaves
    // the parent links and running state alone.
    auto self = weak_from_this().lock();
    stopAllActions();
    unscheduleAllCallbacks();
    if (Director* d = Director::peekInstance()) d->getEventDispatcher().removeEventListenersForTarget(this);
    auto kids = _children;
    for (auto& c : kids) c->cleanup();
    if (_onCleanupCallback) {
        // Moved out, so it fires once even if cleanup runs again, and whatever it captured is
        // released afterwards.
        auto cb = std::move(_onCleanupCallback);
        _onCleanupCallback = nullptr;
        cb();
    }
}

// --- actions

std::shared_ptr<Action> Node::runAction(std::shared_ptr<Action> action) {
    if (!action) return nullptr;
    // The last argument adds the action paused when the node is not running; onEnter resumes it.
    Director::instance().getActionManager().addAction(action, this, !_running);
    return action;
}

void Node::stopAction(const std::shared_ptr<Action>& action) {
    // An action started on another node is left alone.
    if (action && action->getOriginalTarget() == this)
        Director::instance().getActionManager().removeAction(action.get());
}

void Node::stopActionByTag(int tag) { Director::instance().getActionManager().removeActionByTag(tag, this); }
void Node::stopAllActionsByTag(int tag) { Director::instance().getActionManager().removeAllActionsByTag(tag, this); }

void Node::stopAllActions() {
    if (Director* d = Director::peekInstance()) d->getActionManager().removeAllActionsFromTarget(this);
}

Action* Node::getActionByTag(int tag) const {
    return Director::instance().getActionManager().getActionByTag(tag, this);
}

std::size_t Node::getNumberOfRunningActions() const {
    return Director::instance().getActionManager().getNumberOfRunningActionsInTarget(this);
}

// --- timers

TimerHandle Node::schedule(Scheduler::Callback cb, float interval, unsigned times, float delay) {
    // Timers are registered under this node's address, which is how the destructor and cleanup()
    // find them.
    return Director::instance().getScheduler().schedule(this, std::move(cb), interval, times, delay);
}

TimerHandle Node::scheduleOnce(Scheduler::Callback cb, float delay) {
    return Director::instance().getScheduler().scheduleOnce(this, std::move(cb), delay);
}

TimerHandle Node::scheduleNextFrame(Scheduler::Callback cb) {
    return Director::instance().getScheduler().scheduleNextFrame(this, std::move(cb));
}

// The handle alone identifies the timer; this node is not passed along.
void Node::unschedule(TimerHandle handle) { Director::instance().getScheduler().unschedule(handle); }

void Node::unscheduleAllCallbacks() {
    // Does nothing when there is no Director, so cleanup stays possible without one.
    if (Director* d = Director::peekInstance()) d->getScheduler().unscheduleAllForTarget(this);
}

void Node::pauseSchedulerAndActions() {
    if (Director* d = Director::peekInstance()) {
        d->getScheduler().pauseTarget(this);
        d->getActionManager().pauseTarget(this);
        d->getEventDispatcher().pauseEventListenersForTarget(this);
    }
}

void Node::resumeSchedulerAndActions() {
    if (Director* d = Director::peekInstance()) {
        d->getScheduler().resumeTarget(this);
        d->getActionManager().resumeTarget(this);
    }
}

}  // namespace eng
