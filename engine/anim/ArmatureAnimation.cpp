#include "engine/anim/ArmatureAnimation.h"

#include "engine/anim/Armature.h"

namespace eng {

void ArmatureAnimation::update(float dt) {
    auto events = _playback.advance(dt);
    if (events.empty()) return;
    // A callback may remove the armature; it stays alive until the events are told.
    auto keep = _owner.weak_from_this().lock();
    for (const auto& e : events) {
        if (e.movement) {
            if (auto cb = _onMovement) cb(&_owner, e.type, e.name);
        } else if (auto cb = _onFrame) {
            cb(&_owner, e.name, e.frame);
        }
    }
}

}  // namespace eng
