#pragma once
// The motion clock of an armature, without nodes: which movement plays, its frame, and the
// movement and frame events a step produced. Armature draws what it says.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/ArmatureData.h"

namespace eng {

enum class MovementEventType { START = 0, COMPLETE = 1, LOOP_COMPLETE = 2 };

class ArmaturePlayback {
public:
    explicit ArmaturePlayback(std::shared_ptr<const ArmatureData> data) : _data(std::move(data)) {}

    // loop: -1 the movement's own setting, 0 once, above 0 looping. Unknown names play nothing.
    bool play(const std::string& movement, int durationTo = -1, int loop = -1);
    bool playWithIndex(int index, int durationTo = -1, int loop = -1);
    void stop() { _playing = false; }
    void pause() { _paused = true; }
    void resume() { _paused = false; }
    bool isPlaying() const { return _playing && !_paused; }
    bool isComplete() const { return _complete; }
    void setSpeedScale(float s) { _speed = s < 0 ? 0 : s; }
    float getSpeedScale() const { return _speed; }
    std::string getCurrentMovementID() const { return _movement ? _movement->name : std::string(); }
    int getMovementCount() const { return _data ? static_cast<int>(_data->movements.size()) : 0; }
    int getCurrentFrameIndex() const;
    // The key frame shown now, or null (nothing before the first key, or nothing playing).
    const ArmatureKeyFrame* currentKey() const;

    struct Event {
        bool movement = true;  // movement event, else frame event
        MovementEventType type = MovementEventType::START;
        std::string name;  // movement id, or the frame event's name
        int frame = 0;
    };
    std::vector<Event> advance(float dt);

private:
    std::shared_ptr<const ArmatureData> _data;
    const ArmatureMovement* _movement = nullptr;
    float _frame = 0;
    bool _loop = false;
    bool _playing = false;
    bool _paused = false;
    bool _complete = false;
    bool _startDue = false;
    float _speed = 1;
};

}  // namespace eng
