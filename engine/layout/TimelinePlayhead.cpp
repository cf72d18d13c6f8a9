/*
 * Moves a frame position along a timeline and reads track values at a position. The goto calls
 * clamp the range and set the position; advance then turns seconds into frames, gathers the events
 * passed and counts the ends reached. Sampling works from its arguments alone, so it can be asked
 * for any frame at any time. The events handed out point into the timeline data, which must
 * outlive them.
 */
#include "engine/layout/TimelinePlayhead.h"

#include <algorithm>

#include "engine/math/Numeric.h"

namespace eng {

void TimelinePlayhead::gotoFrameAndPlay(int start, int end, bool loop) {
    _start = std::clamp(start, 0, _data->duration);
    // Clamped against the start just clamped, so the end never lies before it: with a duration of
    // 100, start 80 and end 50 give the range 80..80.
    _end = std::clamp(end, _start, _data->duration);
    _loop = loop;
    _frame = static_cast<float>(_start);
    _playing = true;
    // Steps leave out the frame they begin on, so without this mark an event on the start frame
    // would be missed.
    _fresh = true;
}

void TimelinePlayhead::gotoFrameAndPause(int frame) {
    _start = std::clamp(frame, 0, _data->duration);
    _frame = static_cast<float>(_start);
    _end = _data->duration;
    _playing = false;
    // A later resume() goes on from here to the timeline's end without reporting events on this
    // frame.
    _fresh = false;
}

int TimelinePlayhead::currentFrameIndex() const {
    // A float holds a frame near 2^31 only approximately, rounded up past the last int.
    return std::clamp(clampToInteger<int>(_frame), 0, _data->duration);
}

void TimelinePlayhead::collect(float from, float to, bool includeFrom, Step& out) const {
    for (const TimelineEvent& e : _data->events) {
        float f = static_cast<float>(e.frame);
        // Excluding `from` keeps neighbouring steps from reporting an event twice: steps 2 to 5
        // and 5 to 7 report frame 5 in the first only.
        if ((includeFrom ? f >= from : f > from) && f <= to) out.events.push_back(&e);
    }
}

TimelinePlayhead::Step TimelinePlayhead::advance(float dt) {
    Step out;
    if (!_playing) return out;
    float from = _frame;
    float to = _frame + dt * _data->fps * _speed;
    bool includeFrom = _fresh;
    _fresh = false;
    const float end = static_cast<float>(_end);
    const float span = static_cast<float>(_end - _start);
    // A huge step must not spin; a few hundred passes is far more than any frame holds.
    for (int guard = 0; guard < 256; ++guard) {
        if (to < end) {
            collect(from, to, includeFrom, out);
            _frame = to;
            return out;
        }
        collect(from, end, includeFrom, out);
        ++out.endsReached;
        // An empty range would never shrink `to`, so it stops at the end even when looping.
        if (!_loop || span <= 0) {
            _frame = end;
            _playing = false;
            return out;
        }
        // The overshoot carries on from the start. In a looping range 10..20, a step from 18 to 23
        // reports 18 to 20, then 10 to 13, and ends on 13.
        to -= span;
        from = static_cast<float>(_start);
        includeFrom = true;
    }
    _frame = static_cast<float>(_start);
    return out;
}

namespace {

float eased(TimelineEase e, float t) {
    switch (e) {
        case TimelineEase::Linear: return t;
        case TimelineEase::Step: return 0;
        case TimelineEase::EaseIn: return t * t;
        case TimelineEase::EaseOut: return t * (2 - t);
        case TimelineEase::EaseInOut: return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
    }
    return t;
}

}  // namespace

TimelineKey TimelinePlayhead::sample(const TimelineTrack& track, float frame) {
    const auto& keys = track.keys;
    if (keys.empty()) return {};
    if (frame <= static_cast<float>(keys.front().frame)) return keys.front();
    if (frame >= static_cast<float>(keys.back().frame)) return keys.back();
    // Needs keys sorted by frame. The scan ends with a.frame <= frame < b.frame, so the division
    // below is never by zero.
    std::size_t i = 0;
    while (i + 1 < keys.size() && static_cast<float>(keys[i + 1].frame) <= frame) ++i;
    const TimelineKey& a = keys[i];
    const TimelineKey& b = keys[i + 1];
    if (frame == static_cast<float>(a.frame)) return a;
    float t = (frame - static_cast<float>(a.frame)) / static_cast<float>(b.frame - a.frame);
    // Halfway between values 0 and 100, Linear gives 50, EaseIn 25 and Step 0, which holds the
    // earlier value.
    t = eased(a.ease, t);
    TimelineKey out = a;  // visible and image hold until the next key
    for (int k = 0; k < 3; ++k) out.v[k] = a.v[k] + (b.v[k] - a.v[k]) * t;
    return out;
}

}  // namespace eng
