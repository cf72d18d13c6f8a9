/*
 * Binds a node, noting as _owned whether a shared_ptr held it just then.
 */
#include "engine/scene/NodeRef.h"

#include "engine/core/WeakHandle.h"
#include "engine/scene/Node.h"

namespace eng {

NodeRef::NodeRef(Node* node) : _node(node) {
    if (!node) return;
    _weak = node->weak_from_this();
    _owned = !isEmptyWeak(_weak);
}

}  // namespace eng
