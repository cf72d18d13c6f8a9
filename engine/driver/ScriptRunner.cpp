/*
 * Plays a parsed script against the running scene, one tick per frame. tick() calls runStep for
 * the current step until it reports done, and _stepStart holds the director's time at the step's
 * first check, from which time-outs are measured. Taps and Back go through the event dispatcher's
 * queue, and a screenshot spans several ticks. A failure records a message and jumps past the last
 * step.
 */
#include "engine/driver/ScriptRunner.h"

#include <filesystem>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

namespace eng::driver {
namespace {

// A node that exists but is hidden, itself or through a parent, counts as not found, so steps act
// on what a player could see.
Node* findOnScene(const std::string& path) {
    auto* scene = Director::instance().getRunningScene();
    if (!scene) return nullptr;
    Node* n = scene->findByPath(path);
    return n && n->isVisibleInTree() ? n : nullptr;
}

}  // namespace

ScriptRunner::ScriptRunner(std::vector<Step> steps, std::string shotsDir)
    : _steps(std::move(steps)), _shotsDir(std::move(shotsDir)) {}

void ScriptRunner::fail(const Step& step, const std::string& why) {
    // Built before _index moves, as the message needs the current position; step numbers start at
    // 1.
    _error = "step " + std::to_string(_index + 1) + " (line " + std::to_string(step.line) + ": " + step.source +
             "): " + why;
    // Makes finished() true as well, so callers must ask failed() to tell a failure from a
    // completed script.
    _index = _steps.size();
    _busy = false;
}

void ScriptRunner::tick() {
    if (failed()) return;
    // Several instant steps may run in one frame; waiting ones hold the frame.
    while (_index < _steps.size()) {
        const Step& step = _steps[_index];
        // Negative means the step has not started. The time is taken once, at its first check, and
        // reset when the step is done.
        if (_stepStart < 0) _stepStart = Director::instance().now();
        if (!runStep(step)) return;
        // A step can fail and still return true, as a shot that could not be saved does; without
        // this test _index would move past the end.
        if (failed()) return;
        ++_index;
        _stepStart = -1;
        // Input queued by a step is dispatched in the coming frame: let it run first.
        if (step.kind == StepKind::Tap || step.kind == StepKind::Back || step.kind == StepKind::Type) return;
    }
}

bool ScriptRunner::runStep(const Step& step) {
    auto& director = Director::instance();
    const double elapsed = director.now() - _stepStart;
    switch (step.kind) {
        case StepKind::Wait:
            // Looked for before the time-out is tested, so a node that turns up on the last check
            // still passes.
            if (findOnScene(step.path)) return true;
            if (elapsed > step.seconds) {
                fail(step, "no visible node \"" + step.path + "\" within " + std::to_string(step.seconds) + " s");
            }
            return false;
        case StepKind::Tap: {
            Node* n = findOnScene(step.path);
            if (!n) {
                fail(step, "no visible node \"" + step.path + "\"");
                return false;
            }
            Size sz = n->getContentSize();
            // The centre in the node's own space, (50, 20) for a 100 by 40 node, turned into the
            // world position that touches use.
            Vec2 p = n->convertToWorldSpace({sz.width / 2, sz.height / 2});
            auto& events = director.getEventDispatcher();
            // Both phases go into the same queue in this order, so the press is handled before the
            // release.
            events.queueTouch(EventTouch::Phase::Began, p);
            events.queueTouch(EventTouch::Phase::Ended, p);
            return true;
        }
        case StepKind::Type: {
            Node* n = findOnScene(step.path);
            if (!n || !typeIntoNode(*n, step.text)) {
                fail(step, "no text field \"" + step.path + "\"");
                return false;
            }
            return true;
        }
        case StepKind::Back: director.getEventDispatcher().queueBackKey(); return true;
        case StepKind::Advance: return elapsed >= step.seconds;
        case StepKind::Shot: {
            // The first call starts the capture and returns false; later ticks skip this block and
            // poll _shotDone.
            if (!_busy) {
                Renderer* r = director.getRenderer();
                if (!r) {
                    fail(step, "no renderer to take a screenshot with");
                    return false;
                }
                std::error_code ec;
                std::filesystem::create_directories(_shotsDir, ec);
                const std::string file = (std::filesystem::path(_shotsDir) / step.path).string();
                // Set before captureScreen, so that a callback that runs at once is not
                // overwritten by these resets.
                _busy = true;
                _shotDone = false;
                // Captures this, so the runner has to outlive the capture.
                r->captureScreen(file, [this](bool ok, const std::string&) {
                    _shotOk = ok;
                    _shotDone = true;
                });
                return false;
            }
            if (!_shotDone) {
                if (elapsed > 10) fail(step, "screenshot not taken within 10 s");
                return false;
            }
            _busy = false;
            if (!_shotOk) fail(step, "screenshot could not be saved");
            else log::info("driver: saved " + step.path);
            return true;
        }
        case StepKind::ExpectText: {
            Node* n = findOnScene(step.path);
            std::string text;
            // A missing node fails at once; only a wrong text gets the 5 s below. Put a wait
            // before this step if the node may still be on its way.
            if (!n) {
                fail(step, "no visible node \"" + step.path + "\"");
                return false;
            }
            if (!readNodeText(*n, text)) {
                fail(step, "node \"" + step.path + "\" shows no text");
                return false;
            }
            if (text != step.text) {
                // Texts change as the road goes on; give the node a moment before failing.
                if (elapsed > 5) fail(step, "text is \"" + text + "\", expected \"" + step.text + "\"");
                return false;
            }
            return true;
        }
    }
    return true;
}

}  // namespace eng::driver
