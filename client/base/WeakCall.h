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
template <class T, class F>
auto weakCall(T* self, F fn) {
    return [weak = weakOf(self), fn = std::move(fn)](auto&&... args) {
        if constexpr (std::is_invocable_v<const F&, T&, decltype(args)...>) {
            using R = std::invoke_result_t<const F&, T&, decltype(args)...>;
            auto owner = weak.lock();
            if (!owner) {
                if constexpr (std::is_void_v<R>) return;
                else return R{};
            }
            return std::invoke(fn, *owner, std::forward<decltype(args)>(args)...);
        } else {
            static_assert(std::is_invocable_v<const F&, T&>,
                          "weakCall: the method takes neither these arguments nor none");
            using R = std::invoke_result_t<const F&, T&>;
            auto owner = weak.lock();
            if (!owner) {
                if constexpr (std::is_void_v<R>) return;
                else return R{};
            }
            return std::invoke(fn, *owner);
        }
    };
}
