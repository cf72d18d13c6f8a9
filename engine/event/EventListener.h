#pragma once
// Base of listeners. A listener is bound either to a node (called while the node is on the
// running scene, in scene-graph order, topmost first) or to a fixed priority (called after
// the node-bound ones, in ascending priority).
#include "engine/event/Event.h"
#include "engine/scene/NodeRef.h"

#include <memory>

namespace eng {

class Node;

class EventListener : public std::enable_shared_from_this<EventListener> {
public:
    enum class Type { TouchOneByOne, Keyboard, Custom };

    virtual ~EventListener() = default;

    Type getType() const { return _type; }
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    bool isRegistered() const { return _registered; }
    // The bound node (nullptr for fixed-priority listeners).
    Node* getNode() const { return _node.get(); }
    int getFixedPriority() const { return _fixedPriority; }

protected:
    explicit EventListener(Type type) : _type(type) {}

private:
    friend class EventDispatcher;
    Type _type;
    bool _enabled = true;
    bool _registered = false;
    NodeRef _node;
    int _fixedPriority = 0;
};

}  // namespace eng
