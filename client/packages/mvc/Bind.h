#pragma once
// Typed binding: the one place where a window, node or control finds a widget of its layout by
// name. Views call their own bind<T>(parent, "name") (ViewBase), which names their layout in
// the log; anything else that drives part of a layout names it itself through this form.
//
// The name is looked for below `parent`, nearest first ("a/b" names b below a, as findByPath
// reads it). A missing widget, or one of another type, gives nullptr and one error line with
// the layout path and the name. bindOptional logs nothing for a missing widget (a widget of
// the wrong type is still a fault of the layout and logged). A null parent gives nullptr
// quietly: its own bind has already said so.
#include <string_view>
#include <typeinfo>

#include "engine/scene/Node.h"

namespace mvc {

namespace detail {
void reportMissing(std::string_view layout, std::string_view name);
void reportMistyped(std::string_view layout, std::string_view name, const std::type_info& wanted);

template <class T>
T* bindAs(eng::Node* parent, std::string_view name, std::string_view layout, bool optional) {
    if (!parent) return nullptr;
    eng::Node* node = parent->findByPath(name);
    if (!node) {
        if (!optional) reportMissing(layout, name);
        return nullptr;
    }
    T* typed = dynamic_cast<T*>(node);
    if (!typed) reportMistyped(layout, name, typeid(T));
    return typed;
}
}  // namespace detail

template <class T = eng::Node>
T* bind(eng::Node* parent, std::string_view name, std::string_view layout) {
    return detail::bindAs<T>(parent, name, layout, false);
}

template <class T = eng::Node>
T* bindOptional(eng::Node* parent, std::string_view name, std::string_view layout) {
    return detail::bindAs<T>(parent, name, layout, true);
}

}  // namespace mvc
