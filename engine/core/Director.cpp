/*
 * Drives the program one frame at a time: mainLoop turns the clock's advance into a delta, passes
 * it to timers and actions, draws if wanted and swaps scenes last. replaceScene merely records a
 * request in _pending; applyPendingScene carries it out once the frame's callbacks have returned.
 * During a transition _runningScene is already the new scene, while _transition holds the old one
 * for drawFrame until finishTransition lets it go.
 */
#include "engine/core/Director.h"

#include "engine/core/Log.h"
#include "engine/core/ManualClock.h"
#include "engine/core/SteadyClock.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <vector>

namespace eng {

namespace {
Director* g_instance = nullptr;

bool isKnownTransition(const std::string& name) {
    static const char* const kNames[] = {"fade",    "crossFade", "moveInL",  "moveInR",  "moveInT",
                                         "moveInB", "slideInL",  "slideInR", "slideInT", "slideInB"};
    return std::any_of(std::begin(kNames), std::end(kNames), [&](const char* n) { return name == n; });
}

// Fades the scene by scaling its own opacity for one visit, then puts the saved value back. Adding
// 0.5 rounds to nearest: opacity 255 at alpha 0.25 gives 64.25, stored as 64.
void visitWithOpacity(Scene& scene, Renderer& r, const AffineTransform& t, float alpha) {
    std::uint8_t saved = scene.getOpacity();
    auto a = static_cast<std::uint8_t>(std::clamp(alpha, 0.0f, 1.0f) * saved + 0.5f);
    scene.setOpacity(a);
    scene.visit(r, t, 0);
    scene.setOpacity(saved);
}

AffineTransform translation(float x, float y) {
    AffineTransform t;
    t.tx = x;
    t.ty = y;
    return t;
}
}  // namespace

Director& Director::instance() {
    if (!g_instance) g_instance = new Director();
    return *g_instance;
}

Director* Director::peekInstance() { return g_instance; }

void Director::resetForTests() {
    if (g_instance) {
        // Scene exit code run by shutdown can still reach this instance; the pointer is cleared
        // before the delete, so destructors get nullptr from peekInstance.
        g_instance->shutdown();
        Director* old = g_instance;
        g_instance = nullptr;
        delete old;
    }
    g_instance = new Director();
    g_instance->setClock(std::make_shared<ManualClock>());
}

Director::Director() { setClock(std::make_shared<SteadyClock>()); }

Director::~Director() = default;

void Director::shutdown() {
    _pending.reset();
    _transition = Transition{};
    // The local pointer keeps the scene alive through both callbacks, and _runningScene stays set
    // until they are done.
    if (auto scene = _runningScene) {
        if (scene->isRunning()) scene->onExit();
        scene->cleanup();
        _runningScene.reset();
    }
    // Destroying a hook may destroy objects that call removePreUpdateHook. Moving the hooks out
    // first lets such a call find an empty map instead of one in the middle of being cleared.
    auto hooks = std::move(_hooks);
    _hooks.clear();
    hooks.clear();
    _scheduler.unscheduleAll();
    _actionManager.removeAllActions();
    _eventDispatcher.removeAllEventListeners();
}

void Director::setClock(std::shared_ptr<Clock> clock) {
    if (!clock) return;
    _clock = std::move(clock);
    // Clocks have different origins, so the frame baseline restarts here. Otherwise changing from
    // a clock at 0 to one at 500 would give the next frame a 500-second delta.
    _lastFrameTime = _clock->now();
    _haveLastFrame = true;
}

ManualClock* Director::getManualClock() const { return dynamic_cast<ManualClock*>(_clock.get()); }

HookHandle Director::addPreUpdateHook(std::function<void()> hook) {
    if (!hook) return 0;
    HookHandle h = _nextHook++;
    _hooks.emplace(h, std::move(hook));
    return h;
}

void Director::removePreUpdateHook(HookHandle handle) { _hooks.erase(handle); }

void Director::mainLoop() {
    double now = _clock->now();
    double dt = _haveLastFrame ? now - _lastFrameTime : 0;
    _lastFrameTime = now;
    _haveLastFrame = true;
    _deltaTime = static_cast<float>(std::max(0.0, dt));
    ++_totalFrames;
    // The frame counters advance before the hooks run, so a timer that a hook creates carries this
    // frame's number and waits for the next frame.
    _scheduler.beginFrame();
    _actionManager.beginFrame();

    // Works from a snapshot of handles: a hook added during this pass first runs next frame, and
    // one removed by an earlier hook is skipped by the lookup.
    std::vector<HookHandle> hooks;
    hooks.reserve(_hooks.size());
    for (auto& [h, fn] : _hooks) hooks.push_back(h);
    for (HookHandle h : hooks) {
        auto it = _hooks.find(h);
        if (it == _hooks.end()) continue;
        auto fn = it->second;  // the hook may remove itself
        fn();
    }

    _scheduler.update(_deltaTime);
    _actionManager.update(_deltaTime);
    _eventDispatcher.dispatchQueuedInput();

    if (_transition.active) {
        _transition.elapsed += _deltaTime;
        _visibleChange = true;
    }
    if (frameWanted()) {
        drawFrame();
        // Setters that drawing itself calls (a title tinted to its button) changed nothing
        // that this frame did not show.
        _visibleChange = false;
    }
    // Checked after drawing, so a drawn last frame shows the transition at full progress. The
    // tolerance absorbs float error when many small deltas add up to slightly less than the
    // duration.
    if (_transition.active && _transition.elapsed + 1e-5f >= _transition.duration) finishTransition();

    applyPendingScene();
}

// The last frame takes whatever remains: 0.04 seconds at 1/60 runs two full frames and one of
// about 0.0067, returning 3. The 1e-9 cutoff keeps a rounding residue from becoming an extra
// frame.
int Director::stepManual(double seconds, double frameStep) {
    ManualClock* clock = getManualClock();
    if (!clock || frameStep <= 0) return 0;
    int frames = 0;
    double remaining = seconds;
    while (remaining > 1e-9) {
        double d = std::min(frameStep, remaining);
        clock->advance(d);
        mainLoop();
        remaining -= d;
        ++frames;
    }
    return frames;
}

// Reads the pointer directly rather than through instance(), so a setter called when there is no
// director does not create one.
void markVisibleChange() {
    if (g_instance) g_instance->markVisibleChange();
}

void Director::setRenderer(Renderer* renderer) {
    _renderer = renderer;
    _visibleChange = true;
}

void Director::setClearColor(Color4B color) {
    if (color == _clearColor) return;
    _clearColor = color;
    _visibleChange = true;
}

// Pending captures outrank the policy, so even WhenRead draws a frame for them.
bool Director::frameWanted() const {
    if (!_renderer) return false;
    if (_renderer->hasPendingCaptures()) return true;
    switch (_renderer->getRedrawPolicy()) {
        case RedrawPolicy::EveryFrame: return true;
        case RedrawPolicy::WhenChanged: return _visibleChange;
        case RedrawPolicy::WhenRead: return false;
    }
    return true;
}

void Director::drawFrame() {
    if (!_renderer) return;
    Renderer& r = *_renderer;
    r.beginFrame(_clearColor);
    if (_transition.active && _transition.outgoing && _runningScene) {
        float p = _transition.duration > 0 ? std::min(1.0f, _transition.elapsed / _transition.duration) : 1.0f;
        Scene& in = *_runningScene;
        Scene& out = *_transition.outgoing;
        const std::string& n = _transition.name;
        float w = kDesignWidth, h = kDesignHeight;
        AffineTransform id;
        // The halves do not overlap: p = 0.25 draws the old scene at half opacity, p = 0.75 the
        // new one at half, and at 0.5 the new scene starts from zero.
        if (n == "fade") {
            if (p < 0.5f) visitWithOpacity(out, r, id, 1 - 2 * p);
            else visitWithOpacity(in, r, id, 2 * p - 1);
        } else if (n == "crossFade") {
            visitWithOpacity(out, r, id, 1 - p);
            visitWithOpacity(in, r, id, p);
        } else {
            // Where the new scene starts, as a direction; the old one moves away on slides.
            float dx = 0, dy = 0;
            // The name's last letter gives the side. Only names accepted by isKnownTransition
            // become active, so what reaches this branch is a moveIn or slideIn name.
            char side = n.back();
            if (side == 'L') dx = -1;
            if (side == 'R') dx = 1;
            if (side == 'T') dy = 1;
            if (side == 'B') dy = -1;
            bool slide = n.rfind("slideIn", 0) == 0;
            // With slideInR at p = 0.25 the old scene sits at x = -284 and the new one at 852,
            // exactly one design width apart, so their edges meet. The new scene is visited second
            // and covers the old one on moves.
            out.visit(r, slide ? translation(-dx * w * p, -dy * h * p) : id, 0);
            in.visit(r, translation(dx * w * (1 - p), dy * h * (1 - p)), 0);
        }
    } else if (_runningScene) {
        _runningScene->visit(r, AffineTransform::identity(), 0);
    }
    r.endFrame();
}

void Director::finishTransition() {
    if (!_transition.active) return;
    // The state is cleared before the old scene is released and before the callback, so code run
    // from either sees isInTransition() as false and may request another scene.
    auto outgoing = std::move(_transition.outgoing);
    _transition = Transition{};
    _visibleChange = true;
    outgoing.reset();
    if (_runningScene && _runningScene->isRunning()) _runningScene->onEnterTransitionFinish();
}

void Director::runWithScene(const std::shared_ptr<Scene>& scene) {
    if (!scene) return;
    if (_runningScene || _pending) {
        replaceScene(scene);
        return;
    }
    _pending = std::make_unique<Pending>(Pending{scene, "", 0});
    applyPendingScene();
}

// The latest request wins: a second call before the swap discards the first scene without entering
// it.
void Director::replaceScene(const std::shared_ptr<Scene>& scene, const std::string& transition, float duration) {
    if (!scene) return;
    _pending = std::make_unique<Pending>(Pending{scene, transition, duration});
}

void Director::applyPendingScene() {
    if (!_pending) return;
    // Taking the request out first lets onExit or onEnter call replaceScene; that new request
    // stays in _pending for a later pass.
    auto next = std::move(_pending);
    if (next->scene == _runningScene) return;
    // Cuts a running transition short, so the current scene gets its onEnterTransitionFinish
    // before its onExit.
    if (_transition.active) finishTransition();
    auto old = _runningScene;
    if (old) {
        if (old->isRunning()) old->onExit();
        old->cleanup();
    }
    bool animated = old && next->duration > 0 && isKnownTransition(next->transition);
    if (!next->transition.empty() && !isKnownTransition(next->transition))
        log::warn("replaceScene: unknown transition '" + next->transition + "', replacing at once");
    _runningScene = next->scene;
    _visibleChange = true;
    if (animated) {
        _transition.active = true;
        _transition.name = next->transition;
        _transition.duration = next->duration;
        _transition.elapsed = 0;
        _transition.outgoing = old;
    }
    // Without a transition this may be the last reference, in which case the old scene is
    // destroyed before the new one enters.
    old.reset();
    _runningScene->onEnter();
    if (!animated && _runningScene->isRunning()) _runningScene->onEnterTransitionFinish();
}

void Director::setFrameSize(Size pixels) {
    // convertWindowToDesign divides by both sides, so they must stay positive.
    if (pixels.width <= 0 || pixels.height <= 0) return;
    _frameSize = pixels;
    _visibleChange = true;
}

// Scales each axis separately and flips y. In a 2272 x 1280 window, pixel (568, 320) becomes (284,
// 480).
Vec2 Director::convertWindowToDesign(Vec2 pixel) const {
    return {pixel.x * kDesignWidth / _frameSize.width,
            (_frameSize.height - pixel.y) * kDesignHeight / _frameSize.height};
}

}  // namespace eng
