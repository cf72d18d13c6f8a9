#pragma once
#include <memory>

namespace eng {

// True for a handle that never pointed at anything, as opposed to one whose object has died:
// an object that was never held by a shared_ptr gives such a handle from weak_from_this().
template <class T>
bool isEmptyWeak(const std::weak_ptr<T>& handle) {
    std::weak_ptr<T> none;
    return !handle.owner_before(none) && !none.owner_before(handle);
}

}  // namespace eng
