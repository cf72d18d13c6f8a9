#pragma once
// Weak handles in callbacks, written once: weakCall for a callback that runs only while its
// owner lives, weakOf for a weak handle to an object known by pointer.
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

// A weak handle to an object known by pointer (a node of a layout, a widget handed over): empty
// for nullptr and for an object not held by a shared_ptr.
template <class T>
std::weak_ptr<T> weakOf(T* object) {
    if (!object) return {};
    return std::static_pointer_cast<T>(object->weak_from_this().lock());
}

// weakCall(this, &SetLayer::relogin), or weakCall(this, [](SetLayer& self, eng::Widget* w) {...}).
// The owner is held weakly; while the call runs it is held strongly, so a callback that removes
// its own window still finishes. Arguments the callback is given are passed on when the method
// takes them and dropped when it takes none (a button's parameter, a timer's delta). Once the
// owner has gone the call does nothing and answers a default value (false, 0, nullptr) where one
// is expected. The owner must already be held by a shared_ptr (views are, from their creation
// on); for one that is not yet, the callback never runs.
namespace weakcall_detail {
// Calls fn with the arguments it takes (all of them, or none) while the owner lives.
template <class T, class F, class... A>
auto callIfAlive(const std::weak_ptr<T>& weak, const F& fn, A&&... args) {
    constexpr bool takesArgs = std::is_invocable_v<const F&, T&, A&&...>;
    using R = typename std::conditional_t<takesArgs, std::invoke_result<const F&, T&, A&&...>,
                                          std::invoke_result<const F&, T&>>::type;
    auto owner = weak.lock();
    if (!owner) return R();
    if constexpr (takesArgs) return std::invoke(fn, *owner, std::forward<A>(args)...);
    else return std::invoke(fn, *owner);
}
}  // namespace weakcall_detail

template <class T, class F>
auto weakCall(T* self, F fn) {
    // The constraint keeps the call out of overload sets it cannot serve (std::function probes).
    return [ weak = weakOf(self), fn = std::move(fn) ]<class... A>(A && ... args) requires(
        std::is_invocable_v<const F&, T&, A&&...> || std::is_invocable_v<const F&, T&>) {
        return weakcall_detail::callIfAlive(weak, fn, std::forward<A>(args)...);
    };
}
