/*
 * Tracks a touch's start, previous and current points. setTouchInfo makes all three equal, so the
 * first delta is zero; moveTo then shifts current into previous. Moving from (10, 10) to (13, 14)
 * gives a delta of (3, 4).
 */
#pragma once
// One finger (or the mouse) in design space.
#include "engine/math/Geometry.h"

namespace eng {

class Touch {
public:
    int getId() const { return _id; }
    Vec2 getLocation() const { return _location; }
    Vec2 getPreviousLocation() const { return _previous; }
    Vec2 getStartLocation() const { return _start; }
    Vec2 getDelta() const { return _location - _previous; }

    void setTouchInfo(int id, Vec2 location) {
        _id = id;
        _previous = location;
        _location = location;
        _start = location;
    }
    void moveTo(Vec2 location) {
        _previous = _location;
        _location = location;
    }

private:
    int _id = 0;
    Vec2 _location, _previous, _start;
};

}  // namespace eng
