/*
 * Moves a frame clock through one movement and reports what it passes. play() picks the movement
 * and resets the state, advance() turns elapsed time into frames and returns the events in the
 * order they occur, and currentKey() finds the key frame to show. The clock is a float, so that
 * steps shorter than a frame add up.
 */
#include "engine/anim/ArmaturePlayback.h"

#include <algorithm>

#include "engine/math/Numeric.h"

namespace eng {

bool ArmaturePlayback::play(const std::string& movement, int /*durationTo*/, int loop) {
    const ArmatureMovement* m = _data ? _data->movement(movement) : nullptr;
    if (!m) return false;
    _movement = m;
    _frame = 0;
    _loop = loop < 0 ? m->loop : loop > 0;
    _playing = true;
    _paused = false;
    _complete = false;
    // START is held back until the next advance(), so it comes out with the other events.
    _startDue = true;
    return true;
}

bool ArmaturePlayback::playWithIndex(int index, int durationTo, int loop) {
    if (!_data || index < 0 || index >= static_cast<int>(_data->movements.size())) return false;
    return play(_data->movements[static_cast<std::size_t>(index)].name, durationTo, loop);
}

int ArmaturePlayback::getCurrentFrameIndex() const {
    // A float holds a frame near 2^31 only approximately, rounded up past the last int.
    const int last = _movement ? std::max(0, _movement->duration - 1) : 0;
    return std::clamp(clampToInteger<int>(_frame), 0, last);
}

const ArmatureKeyFrame* ArmaturePlayback::currentKey() const {
    if (!_movement) return nullptr;
    const ArmatureKeyFrame* shown = nullptr;
    const int at = getCurrentFrameIndex();
    for (const ArmatureKeyFrame& k : _movement->frames) {
        // With keys at 0, 5 and 10, frame 7 shows the key at 5. Before the first key the result is
        // null.
        if (k.frame > at) break;
        shown = &k;
    }
    return shown;
}

std::vector<ArmaturePlayback::Event> ArmaturePlayback::advance(float dt) {
    std::vector<Event> out;
    if (!_movement || !_playing || _paused) return out;
    const ArmatureMovement& m = *_movement;
    const std::string id = m.name;
    if (_startDue) {
        _startDue = false;
        out.push_back({true, MovementEventType::START, id, 0});
        // Told here because frameEvents() leaves out its lower bound, which is 0 on the first
        // pass.
        for (const auto& [f, n] : m.events)
            if (f == 0) out.push_back({false, MovementEventType::START, n, f});
    }
    float from = _frame;
    float to = _frame + dt * _data->fps * _speed;
    const float last = static_cast<float>(m.duration - 1);
    auto frameEvents = [&](float a, float b) {
        for (const auto& [f, n] : m.events)
            if (static_cast<float>(f) > a && static_cast<float>(f) <= b)
                out.push_back({false, MovementEventType::START, n, f});
    };
    // A movement of n frames shows frames 0..n-1; its pass ends when the clock reaches n.
    const float length = static_cast<float>(m.duration);
    // A long step may cross several passes: with length 10, a clock reaching 23 reports two loop
    // ends and rests at 3. The limit bounds the work for a huge step; past it the clock returns to
    // 0.
    for (int guard = 0; guard < 256; ++guard) {
        if (to < length) {
            frameEvents(from, to);
            _frame = to;
            return out;
        }
        frameEvents(from, last);
        if (!_loop) {
            // Resting on the last frame keeps its picture on screen after the movement ends.
            _frame = last;
            _playing = false;
            _complete = true;
            out.push_back({true, MovementEventType::COMPLETE, id, m.duration - 1});
            return out;
        }
        out.push_back({true, MovementEventType::LOOP_COMPLETE, id, m.duration - 1});
        to -= length;
        from = -1;  // frame 0's events count again on the next pass
    }
    _frame = 0;
    return out;
}

}  // namespace eng
