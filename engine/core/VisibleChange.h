#pragma once
// The director's "something visible changed" flag, for setters anywhere in the engine without
// pulling in the director (Director.h says who raises it and what it skips).
#include <utility>

namespace eng {

// Raises the flag of the running director; nothing when there is none.
void markVisibleChange();

// Stores a value that drawing reads; a new one raises the flag. True when it changed.
template <class T, class U>
bool setDrawn(T& field, U&& value) {
    if (field == value) return false;
    field = std::forward<U>(value);
    markVisibleChange();
    return true;
}

}  // namespace eng
