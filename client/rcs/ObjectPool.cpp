/*
 * Keeps detached nodes for reuse and hands them out oldest first. pullObj serves from the queue
 * and falls back to the create callback, while getObj serves from the queue alone; both run the
 * init callback, if set, before the node joins its parent. The pool shares ownership of a node
 * only while it is queued.
 */
#include "client/rcs/ObjectPool.h"

#include "engine/core/Log.h"

bool ObjectPool::fail(std::string_view message) {
    _lastError = std::string(message);
    eng::log::error(std::string("ObjectPool: ") + _lastError);
    return false;
}

bool ObjectPool::registerCreateEvent(CreateFn fn) {
    if (!fn) return fail(kNotAFunction);
    _create_callback = std::move(fn);
    return true;
}

bool ObjectPool::registerInitEvent(InitFn fn) {
    if (!fn) return fail(kNotAFunction);
    _init_callback = std::move(fn);
    return true;
}

void ObjectPool::pushObj(const std::shared_ptr<eng::Node>& node) {
    if (!node) return;
    node->removeFromParentAndCleanup(false);
    _objs.push_back(node);
}

// The queue must not be empty; both callers check that first.
std::shared_ptr<eng::Node> ObjectPool::take(eng::Node* parent) {
    auto node = _objs.front();
    _objs.pop_front();
    if (_init_callback) _init_callback(*node);
    parent->addChild(node);
    return node;
}

std::shared_ptr<eng::Node> ObjectPool::pullObj(eng::Node* parent) {
    if (!parent) {
        fail("parent must be given");
        return nullptr;
    }
    if (!_objs.empty()) return take(parent);
    if (!_create_callback) {
        fail(kNoCreate);
        return nullptr;
    }
    auto node = _create_callback();
    if (!node) return nullptr;
    if (_init_callback) _init_callback(*node);
    parent->addChild(node);
    return node;
}

std::shared_ptr<eng::Node> ObjectPool::getObj(eng::Node* parent) {
    if (!parent || _objs.empty()) return nullptr;
    return take(parent);
}

// Drops the callbacks too, so pullObj fails until a create callback is registered again.
void ObjectPool::clear() {
    _objs.clear();
    _create_callback = nullptr;
    _init_callback = nullptr;
}
