#pragma once
// How timers, actions and listeners hold the node they belong to: the raw pointer is the key
// they are filed under, and a weak handle tells whether the node still lives. Only a node that
// was held by a shared_ptr when bound ("owned") can be seen to die that way; one that never
// was (a member or stack node) drops its entries itself when it is destroyed.
#include <memory>

namespace eng {

class Node;

class NodeRef {
public:
    NodeRef() = default;
    explicit NodeRef(Node* node);

    Node* get() const { return _node; }
    explicit operator bool() const { return _node != nullptr; }
    bool owned() const { return _owned; }
    // The node was owned when bound and has died since.
    bool expired() const { return _owned && _weak.expired(); }
    // Keeps the node alive across a callback; empty for a node that is not owned.
    std::shared_ptr<Node> lock() const { return _weak.lock(); }

private:
    Node* _node = nullptr;
    std::weak_ptr<Node> _weak;
    bool _owned = false;
};

}  // namespace eng
