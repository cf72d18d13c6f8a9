#pragma once
// Hooks of the selection controls: hook(widget, event type), the event type being the
// engine's check-box event or touch event as an int. The owner (`instance`) is bound into
// the hook (bindHook) and held weakly; once an owner that was given has gone, no hook runs.
#include <functional>
#include <memory>
#include <optional>

namespace eng {
class Widget;
}

using CtrlHook = std::function<void(eng::Widget* widget, int eventType)>;
using CtrlInstance = std::optional<std::weak_ptr<void>>;

// CallFunction: the hook, when there is one and its owner (if given) is still there.
inline void callCtrlHook(const CtrlHook& hook, const CtrlInstance& instance, eng::Widget* widget, int eventType) {
    if (!hook) return;
    if (instance && instance->expired()) return;
    hook(widget, eventType);
}

// An owner's method as a hook, holding the owner weakly.
template <class T, class W>
CtrlHook bindCtrlHook(const std::shared_ptr<T>& owner, void (T::*method)(W* widget, int eventType)) {
    std::weak_ptr<T> weak = owner;
    return [weak, method](eng::Widget* widget, int eventType) {
        if (auto o = weak.lock()) ((*o).*method)(static_cast<W*>(widget), eventType);
    };
}
