#pragma once
// The clock of a layout timeline, without nodes: where the playhead is, which frame
// events it passed, whether it reached the end. TimelinePlayer applies it to a tree.
#include <functional>
#include <string>
#include <vector>

#include "engine/layout/LayoutData.h"

namespace eng {

class TimelinePlayhead {
public:
    explicit TimelinePlayhead(const TimelineData& data) : _data(&data) {}

    void gotoFrameAndPlay(int start, int end, bool loop);
    void gotoFrameAndPause(int frame);
    void pause() { _playing = false; }
    void resume() { _playing = _end >= _start; }
    bool isPlaying() const { return _playing; }
    bool isLooping() const { return _loop; }
    void setTimeSpeed(float s) { _speed = s < 0 ? 0 : s; }
    float getTimeSpeed() const { return _speed; }
    float currentFrame() const { return _frame; }
    // The whole frame the playhead is on, within 0..duration.
    int currentFrameIndex() const;
    int startFrame() const { return _start; }
    int endFrame() const { return _end; }

    struct Step {
        std::vector<const TimelineEvent*> events;  // in the order they were passed
        int endsReached = 0;                       // passes over the end frame
    };
    // Moves the playhead by dt seconds at the timeline's rate.
    Step advance(float dt);

    // The value of one track at a (fractional) frame.
    static TimelineKey sample(const TimelineTrack& track, float frame);

private:
    void collect(float from, float to, bool includeFrom, Step& out) const;

    const TimelineData* _data;
    float _frame = 0;
    int _start = 0, _end = 0;
    bool _loop = false;
    bool _playing = false;
    bool _fresh = false;  // the start frame's events are still due
    float _speed = 1;
};

}  // namespace eng
