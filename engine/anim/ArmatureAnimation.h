#pragma once
// The motion controller of one Armature (getAnimation()): which movement plays, how fast,
// and who hears its movement and frame events.
#include <functional>
#include <string>

#include "engine/anim/ArmaturePlayback.h"
#include "engine/core/VisibleChange.h"

namespace eng {

class Armature;

class ArmatureAnimation {
public:
    using MovementEventCallFunc =
        std::function<void(Armature* armature, MovementEventType type, const std::string& movementID)>;
    using FrameEventCallFunc = std::function<void(Armature* armature, const std::string& eventName, int frame)>;

    ArmatureAnimation(Armature& owner, std::shared_ptr<const ArmatureData> data)
        : _owner(owner), _playback(std::move(data)) {}

    // durationTo (blend frames) is accepted and ignored: frames switch at once.
    // loop: -1 the movement's own setting, 0 once, above 0 looping. False for an unknown movement.
    bool play(const std::string& movementName, int durationTo = -1, int loop = -1) {
        return markStarted(_playback.play(movementName, durationTo, loop));
    }
    bool playWithIndex(int index, int durationTo = -1, int loop = -1) {
        return markStarted(_playback.playWithIndex(index, durationTo, loop));
    }
    void stop() { _playback.stop(); }
    void pause() { _playback.pause(); }
    void resume() { _playback.resume(); }
    bool isPlaying() const { return _playback.isPlaying(); }
    bool isComplete() const { return _playback.isComplete(); }
    void setSpeedScale(float s) { _playback.setSpeedScale(s); }
    float getSpeedScale() const { return _playback.getSpeedScale(); }
    std::string getCurrentMovementID() const { return _playback.getCurrentMovementID(); }
    int getMovementCount() const { return _playback.getMovementCount(); }
    int getCurrentFrameIndex() const { return _playback.getCurrentFrameIndex(); }

    void setMovementEventCallFunc(MovementEventCallFunc cb) { _onMovement = std::move(cb); }
    void setFrameEventCallFunc(FrameEventCallFunc cb) { _onFrame = std::move(cb); }

    // Runs one frame's worth of time (the armature calls it); events go to the callbacks.
    void update(float dt);
    const ArmatureKeyFrame* currentKey() const { return _playback.currentKey(); }

private:
    // A movement started shows its first key frame.
    static bool markStarted(bool played) {
        if (played) markVisibleChange();
        return played;
    }

    Armature& _owner;
    ArmaturePlayback _playback;
    MovementEventCallFunc _onMovement;
    FrameEventCallFunc _onFrame;
};

}  // namespace eng
