#pragma once
// A pool of reusable nodes, first in first out. Pooled nodes are detached without clean-up,
// so their actions and listeners wait for the next parent. Misuse (no callback, no parent,
// no create callback for an empty pool) is refused with the message logged and kept.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/Node.h"

class ObjectPool {
public:
    static constexpr std::string_view MODULE_PATH = "rcs/ObjectPool";
    static constexpr std::string_view kNotAFunction = "callback 必须为函数";
    static constexpr std::string_view kNoCreate = "创建函数不能为空， registerCreateEvent";

    using CreateFn = std::function<std::shared_ptr<eng::Node>()>;
    using InitFn = std::function<void(eng::Node& node)>;

    bool registerCreateEvent(CreateFn fn);
    bool registerInitEvent(InitFn fn);
    void pushObj(const std::shared_ptr<eng::Node>& node);
    // The first pooled node, or a new one from the create callback; initialised and added to
    // parent. Null (and lastError set) without a parent or without a way to make one.
    std::shared_ptr<eng::Node> pullObj(eng::Node* parent);
    // As pullObj for a pooled node; null with an empty pool.
    std::shared_ptr<eng::Node> getObj(eng::Node* parent);
    void clear();

    std::size_t size() const { return _objs.size(); }
    const std::string& lastError() const { return _lastError; }

private:
    std::shared_ptr<eng::Node> take(eng::Node* parent);
    bool fail(std::string_view message);

    std::deque<std::shared_ptr<eng::Node>> _objs;
    CreateFn _create_callback;
    InitFn _init_callback;
    std::string _lastError;
};
