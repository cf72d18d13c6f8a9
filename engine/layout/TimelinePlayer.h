#pragma once
// Plays a layout's timeline on the tree built from the same layout: run it on the root
// (root->runAction(timeline)); tracks find their nodes by name under the root when it
// starts. It never finishes by itself; it stays on the root until stopped.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/action/Action.h"
#include "engine/layout/LayoutData.h"
#include "engine/layout/TimelinePlayhead.h"

namespace eng {

class TimelinePlayer : public Action {
public:
    using FrameEventCallback = std::function<void(const std::string& name, int frame)>;
    using LastFrameCallback = std::function<void()>;

    explicit TimelinePlayer(std::shared_ptr<const LayoutFile> file);
    static std::shared_ptr<TimelinePlayer> create(std::shared_ptr<const LayoutFile> file);

    // Plays from `start` to the end (or `end`), looping or not; applies the start frame at once.
    void gotoFrameAndPlay(int start) { gotoFrameAndPlay(start, true); }
    void gotoFrameAndPlay(int start, bool loop) { gotoFrameAndPlay(start, getDuration(), loop); }
    void gotoFrameAndPlay(int start, int end, bool loop);
    void gotoFrameAndPause(int frame);
    // A named range of the timeline; false when there is none of that name.
    bool play(const std::string& animationName, bool loop);
    bool isAnimationInfoExists(const std::string& name) const;
    void pause() { _head.pause(); }
    void resume() { _head.resume(); }
    bool isPlaying() const { return _head.isPlaying(); }
    void setTimeSpeed(float speed) { _head.setTimeSpeed(speed); }
    float getTimeSpeed() const { return _head.getTimeSpeed(); }
    int getCurrentFrame() const { return _head.currentFrameIndex(); }
    int getStartFrame() const { return _head.startFrame(); }
    int getEndFrame() const { return _head.endFrame(); }
    int getDuration() const { return _data.duration; }

    void setFrameEventCallFunc(FrameEventCallback cb) { _onFrameEvent = std::move(cb); }
    void clearFrameEventCallFunc() { _onFrameEvent = nullptr; }
    void setLastFrameCallFunc(LastFrameCallback cb) { _onLastFrame = std::move(cb); }
    void clearLastFrameCallFunc() { _onLastFrame = nullptr; }

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    std::shared_ptr<Action> clone() const override;

private:
    struct Bound {
        const TimelineTrack* track;
        std::weak_ptr<Node> node;
        std::string shownImage;
    };
    void apply();

    std::shared_ptr<const LayoutFile> _file;
    TimelineData _data;
    TimelinePlayhead _head;
    std::vector<Bound> _bound;
    FrameEventCallback _onFrameEvent;
    LastFrameCallback _onLastFrame;
};

}  // namespace eng
