/*
 * Derives the end scale from the start scale ScaleTo reads.
 */
#include "engine/action/ScaleBy.h"

namespace eng {

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    _endX = _startX * _byX;
    _endY = _startY * _byY;
}

}  // namespace eng
