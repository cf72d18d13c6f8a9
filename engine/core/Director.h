#pragma once
// The one director of the process: clock, main loop, running scene and scene replacement.
//
// One frame (mainLoop): pre-update hooks (finished HTTP requests are delivered here), timers,
// actions, queued input, drawing through the renderer (when one is set), then a pending
// scene replacement. Time comes from the clock; the frame's delta is the clock's advance
// since the previous frame.
//
// Drawing follows the renderer's RedrawPolicy. For a window the director keeps one
// "something visible changed" flag: node and widget setters (transform, visibility,
// opacity, colour, texture, frame, text, clipping, children), and so the actions and
// timelines that call them, scrolling, scene changes and transitions, and window resize or
// expose events raise it; a drawn frame lowers it. Timers, actions and input run every frame
// whatever is drawn.
//
// Screen: design size 1136 x 640, exact fit: the whole design area is stretched to the
// window, so the visible size is the design size and the origin is (0, 0).
#include "engine/action/ActionManager.h"
#include "engine/core/Clock.h"
#include "engine/core/Scheduler.h"
#include "engine/core/VisibleChange.h"
#include "engine/event/EventDispatcher.h"
#include "engine/math/Geometry.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace eng {

class ManualClock;
class Renderer;
class Scene;

using HookHandle = std::uint64_t;  // 0 is never a valid handle

class Director {
public:
    static constexpr float kDesignWidth = 1136;
    static constexpr float kDesignHeight = 640;

    static Director& instance();
    // The current instance, or nullptr (none yet, or being torn down). For code that runs
    // from destructors.
    static Director* peekInstance();
    // Ends the current instance (its scene is exited and cleaned up) and starts a fresh one
    // on a ManualClock at 0 with no renderer. Tests call it in SetUp.
    static void resetForTests();

    ~Director();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    // --- time
    void setClock(std::shared_ptr<Clock> clock);
    Clock& getClock() const { return *_clock; }
    // The clock as a ManualClock when it is one, else nullptr.
    ManualClock* getManualClock() const;
    double now() const { return _clock->now(); }
    float getDeltaTime() const { return _deltaTime; }
    std::uint64_t getTotalFrames() const { return _totalFrames; }
    // Frame pacing for the real loop (seconds per frame); the director itself never waits.
    void setAnimationInterval(double seconds) { _animationInterval = seconds; }
    double getAnimationInterval() const { return _animationInterval; }

    // --- one frame
    void mainLoop();
    // With a ManualClock: advances time by `seconds` in frames of at most `frameStep`,
    // running one frame per step. Returns the frames run (0 without a ManualClock).
    int stepManual(double seconds, double frameStep = 1.0 / 60.0);

    // Runs before the timers each frame. Removal is safe at any time, from the hook itself too.
    HookHandle addPreUpdateHook(std::function<void()> hook);
    void removePreUpdateHook(HookHandle handle);

    // --- managers
    Scheduler& getScheduler() { return _scheduler; }
    ActionManager& getActionManager() { return _actionManager; }
    EventDispatcher& getEventDispatcher() { return _eventDispatcher; }

    // --- renderer (not owned; nullptr draws nothing)
    void setRenderer(Renderer* renderer);
    Renderer* getRenderer() const { return _renderer; }
    void setClearColor(Color4B color);
    Color4B getClearColor() const { return _clearColor; }
    // The "something visible changed" flag; eng::markVisibleChange() reaches the running one.
    void markVisibleChange() { _visibleChange = true; }
    bool hasVisibleChange() const { return _visibleChange; }

    // --- screen
    Size getDesignSize() const { return {kDesignWidth, kDesignHeight}; }
    Size getVisibleSize() const { return getDesignSize(); }
    Vec2 getVisibleOrigin() const { return {0, 0}; }
    Size getWinSize() const { return getDesignSize(); }
    // The window's size in pixels (for mapping platform input).
    void setFrameSize(Size pixels);
    Size getFrameSize() const { return _frameSize; }
    // A window point (pixels, y down from the top-left) in design space.
    Vec2 convertWindowToDesign(Vec2 pixel) const;

    // --- scenes
    // Starts the first scene at once; with a scene already running, same as replaceScene.
    void runWithScene(const std::shared_ptr<Scene>& scene);
    // Takes effect at the end of the current frame (or the next one, outside a frame): the old
    // scene gets onExit and is cleaned up, the new one onEnter, then onEnterTransitionFinish
    // when the transition ends. Transitions are drawing only: "fade" (through the clear colour),
    // "crossFade", "moveInL/R/T/B" (the new scene moves in over the old), "slideInL/R/T/B"
    // (both move). An empty or unknown name, or a duration <= 0, replaces at once. The old
    // scene is only a picture during the transition: input already goes to the new one.
    void replaceScene(const std::shared_ptr<Scene>& scene, const std::string& transition = "", float duration = 0);
    Scene* getRunningScene() const { return _runningScene.get(); }
    std::shared_ptr<Scene> getRunningSceneShared() const { return _runningScene; }
    bool isInTransition() const { return _transition.active; }

    // Asks the real loop to stop; checked by the program's loop.
    void end() { _ending = true; }
    bool isEnding() const { return _ending; }

private:
    Director();
    void shutdown();
    void applyPendingScene();
    bool frameWanted() const;
    void drawFrame();
    void finishTransition();

    struct Transition {
        bool active = false;
        std::string name;
        float duration = 0;
        float elapsed = 0;
        std::shared_ptr<Scene> outgoing;
    };
    struct Pending {
        std::shared_ptr<Scene> scene;
        std::string transition;
        float duration = 0;
    };

    std::shared_ptr<Clock> _clock;
    double _lastFrameTime = 0;
    bool _haveLastFrame = false;
    float _deltaTime = 0;
    std::uint64_t _totalFrames = 0;
    double _animationInterval = 1.0 / 60.0;

    std::map<HookHandle, std::function<void()>> _hooks;
    HookHandle _nextHook = 1;

    Scheduler _scheduler;
    ActionManager _actionManager;
    EventDispatcher _eventDispatcher;

    Renderer* _renderer = nullptr;
    Color4B _clearColor{0, 0, 0, 255};
    bool _visibleChange = true;  // nothing drawn yet
    Size _frameSize{kDesignWidth, kDesignHeight};

    std::shared_ptr<Scene> _runningScene;
    std::unique_ptr<Pending> _pending;
    Transition _transition;
    bool _ending = false;
};

}  // namespace eng
