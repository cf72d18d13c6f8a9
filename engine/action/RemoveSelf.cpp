/*
 * Takes the target out of its parent, and does nothing once the target is cleared.
 */
#include "engine/action/RemoveSelf.h"

#include "engine/scene/Node.h"

namespace eng {

void RemoveSelf::update(float) {
    if (_target) _target->removeFromParentAndCleanup(_cleanup);
}

}  // namespace eng
