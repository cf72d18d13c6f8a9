#pragma once
// The scene-graph base. Nodes are shared objects (create them with std::make_shared or
// Node::create()); parents own their children; callbacks hold weak handles.
//
// Space: design space, y up, origin bottom-left. A node's local frame has its origin at the
// bottom-left of its content box; position places the anchor point (anchor * content size)
// in the parent's frame, unless the anchor is ignored for positioning (scenes, layers).
// Rotation is in degrees, clockwise.
//
// Life cycle: onEnter when the node joins the running scene, onEnterTransitionFinish when
// the scene's entering transition ends (at once when there is none), onExit when it leaves;
// cleanup ends its timers, actions and listeners (removal does this by default). A node
// removed without clean-up keeps them, paused, for its next parent.
#include "engine/core/Scheduler.h"
#include "engine/math/Geometry.h"

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Action;
class Renderer;
class Scene;

class Node : public std::enable_shared_from_this<Node> {
public:
    static constexpr int kInvalidTag = -1;

    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    static std::shared_ptr<Node> create();

    // --- identity
    const std::string& getName() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }
    // Free slot for the owner (e.g. a list row's record).
    std::any& getUserData() { return _userData; }
    const std::any& getUserData() const { return _userData; }
    void setUserData(std::any data) { _userData = std::move(data); }

    // --- geometry
    virtual void setPosition(Vec2 position);
    void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
    Vec2 getPosition() const;
    float getPositionX() const { return getPosition().x; }
    float getPositionY() const { return getPosition().y; }
    void setPositionX(float x) { setPosition(Vec2{x, getPosition().y}); }
    void setPositionY(float y) { setPosition(Vec2{getPosition().x, y}); }
    // Position as a fraction of the parent's content size; kept until setPosition is called.
    void setNormalizedPosition(Vec2 normalized);
    Vec2 getNormalizedPosition() const { return _normalizedPosition; }
    bool usesNormalizedPosition() const { return _usesNormalizedPosition; }

    virtual void setAnchorPoint(Vec2 anchor);
    Vec2 getAnchorPoint() const { return _anchorPoint; }
    Vec2 getAnchorPointInPoints() const;
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchor; }

    virtual void setContentSize(Size size);
    Size getContentSize() const { return _contentSize; }

    virtual void setScale(float scale);
    virtual void setScaleX(float sx);
    virtual void setScaleY(float sy);
    float getScale() const { return _scaleX; }  // meaningful when x and y agree
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    virtual void setRotation(float degrees);
    float getRotation() const { return _rotation; }

    virtual void setVisible(bool visible);
    bool isVisible() const { return _visible; }
    // True when this node and every ancestor are visible.
    bool isVisibleInTree() const;

    // --- opacity and colour; displayed values multiply down the tree while cascading is on
    virtual void setOpacity(std::uint8_t opacity);
    std::uint8_t getOpacity() const { return _opacity; }
    std::uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
    virtual void setColor(Color3B color);
    Color3B getColor() const { return _color; }
    Color3B getDisplayedColor() const { return _displayedColor; }
    void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return _cascadeOpacity; }
    void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return _cascadeColor; }
    // Recomputes the displayed value from the parent's and passes it on; subclasses that
    // cache derived colours override and call the base.
    virtual void updateDisplayedOpacity(std::uint8_t parentOpacity);
    virtual void updateDisplayedColor(Color3B parentColor);

    // --- children; drawn by local z, then by arrival (later on top)
    void addChild(const std::shared_ptr<Node>& child);
    void addChild(const std::shared_ptr<Node>& child, int localZOrder);
    void addChild(const std::shared_ptr<Node>& child, int localZOrder, int tag);
    void addChild(const std::shared_ptr<Node>& child, int localZOrder, const std::string& name);
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(std::string_view name, bool cleanup = true);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);

    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return _localZOrder; }
    std::uint64_t getOrderOfArrival() const { return _orderOfArrival; }

    Node* getParent() const { return _parent; }
    // Children, in drawing order once sorted (drawing sorts them). Iterate a copy when the
    // loop may change the tree.
    const std::vector<std::shared_ptr<Node>>& getChildren() const { return _children; }
    std::size_t getChildrenCount() const { return _children.size(); }
    // Children in drawing order (local z, then arrival); sorts first when needed.
    const std::vector<std::shared_ptr<Node>>& getSortedChildren() const;
    Node* getChildByTag(int tag) const;
    Node* getChildByName(std::string_view name) const;
    template <class T>
    T* getChildByName(std::string_view name) const {
        return dynamic_cast<T*>(getChildByName(name));
    }
    // First descendant with this name, breadth first (nearest wins).
    Node* findDescendantByName(std::string_view name) const;
    // "a/b/c": each segment names a descendant of the node found for the segment before,
    // the nearest one first, so intermediate containers may be skipped. Empty segments are
    // ignored. nullptr when any segment is missing.
    Node* findByPath(std::string_view path) const;
    // The scene this node is under (itself when it is one), or nullptr.
    Scene* getScene() const;

    // --- transforms
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    // Same, with the point taken relative to the anchor point.
    Vec2 convertToWorldSpaceAR(Vec2 nodePoint) const;
    Vec2 convertToNodeSpaceAR(Vec2 worldPoint) const;
    // Content box in the parent's frame (axis-aligned hull when rotated).
    Rect getBoundingBox() const;
    // Content box in world space (axis-aligned hull).
    Rect getWorldBoundingBox() const;

    // --- drawing
    // Skips invisible nodes; sorts children; draws z<0 children, then draw(), then the rest.
    // `flags` is passed down untouched for subclasses that need a frame-wide hint.
    virtual void visit(Renderer& renderer, const AffineTransform& parentTransform, std::uint32_t flags = 0);
    // Draws this node alone; `transform` maps its local frame to the renderer's space.
    virtual void draw(Renderer& renderer, const AffineTransform& transform, std::uint32_t flags);

    // --- life cycle (overrides must call the base)
    virtual void onEnter();
    virtual void onEnterTransitionFinish();
    virtual void onExit();
    virtual void cleanup();
    bool isRunning() const { return _running; }
    // Called after the node's own enter / transition-finished / exit / cleanup work.
    void setOnEnterCallback(std::function<void()> cb) { _onEnterCallback = std::move(cb); }
    void setOnEnterTransitionFinishCallback(std::function<void()> cb) {
        _onEnterTransitionFinishCallback = std::move(cb);
    }
    void setOnExitCallback(std::function<void()> cb) { _onExitCallback = std::move(cb); }
    void setOnCleanupCallback(std::function<void()> cb) { _onCleanupCallback = std::move(cb); }

    // --- actions (paused while the node is not running)
    std::shared_ptr<Action> runAction(std::shared_ptr<Action> action);
    void stopAction(const std::shared_ptr<Action>& action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    void stopAllActions();
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // --- timers bound to this node (paused while it is not running); see Scheduler
    TimerHandle schedule(Scheduler::Callback cb, float interval, unsigned times = Scheduler::kForever, float delay = 0);
    TimerHandle scheduleOnce(Scheduler::Callback cb, float delay);
    TimerHandle scheduleNextFrame(Scheduler::Callback cb);
    void unschedule(TimerHandle handle);
    void unscheduleAllCallbacks();

    // Pauses / resumes this node's timers, actions and listeners (done on exit / enter).
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

protected:
    void markChildrenOrderDirty() { _childrenOrderDirty = true; }

private:
    void insertChild(const std::shared_ptr<Node>& child, int localZOrder);
    void detachChild(std::size_t index, bool cleanup);

    std::string _name;
    int _tag = kInvalidTag;
    std::any _userData;

    Vec2 _position;
    Vec2 _normalizedPosition;
    bool _usesNormalizedPosition = false;
    Vec2 _anchorPoint;
    bool _ignoreAnchor = false;
    Size _contentSize;
    float _scaleX = 1, _scaleY = 1;
    float _rotation = 0;
    bool _visible = true;

    std::uint8_t _opacity = 255, _displayedOpacity = 255;
    Color3B _color, _displayedColor;
    bool _cascadeOpacity = true, _cascadeColor = true;

    Node* _parent = nullptr;
    mutable std::vector<std::shared_ptr<Node>> _children;
    mutable bool _childrenOrderDirty = false;
    int _localZOrder = 0;
    std::uint64_t _orderOfArrival = 0;

    bool _running = false;
    bool _transitionFinished = false;
    std::function<void()> _onEnterCallback, _onEnterTransitionFinishCallback, _onExitCallback, _onCleanupCallback;
};

}  // namespace eng
