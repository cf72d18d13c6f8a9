/*
 * Runs a pop-up from entry to removal. onEnter binds the close button, calls doEnter and starts
 * the pop-in, which ends in enterActFinish. Both close paths, button and background, go through
 * close() to showExitMove, which removes the layer. A layout without "panel_content" skips the
 * animation and the delay.
 */
#include "client/base/layer/AlertBaseLayer.h"

#include "client/base/WeakCall.h"
#include "engine/action/ActionInterval.h"
#include "engine/core/Director.h"

namespace {

// The pop-in as one timed action, so it runs, pauses and ends with the panel.
class PopIn final : public eng::ActionInterval {
public:
    explicit PopIn(std::function<void()> done)
        : eng::ActionInterval(AlertBaseLayer::POP_IN_TIME), _done(std::move(done)) {}
    void update(float t) override {
        if (!_target) return;
        // Turns progress into seconds. The scale grows to 1.1, holds, then settles: 0.05 s gives
        // 0.55, 0.15 s gives 1.1, 0.25 s gives 1.05, and from 0.3 s on it is 1.
        float e = t * AlertBaseLayer::POP_IN_TIME;
        float s = 1.0f;
        if (e < 0.1f) s = 1.1f * (e / 0.1f);
        else if (e < 0.2f) s = 1.1f;
        else if (e < 0.3f) s = 1.1f - 0.1f * ((e - 0.2f) / 0.1f);
        _target->setScale(s);
        // The flag keeps done to a single call even if the final step is delivered twice. A clone
        // starts with its own flag unset.
        if (t >= 1.0f && !_fired) {
            _fired = true;
            if (_done) _done();
        }
    }
    std::shared_ptr<eng::Action> clone() const override { return std::make_shared<PopIn>(_done); }

private:
    std::function<void()> _done;
    bool _fired = false;
};

}  // namespace

void AlertBaseLayer::prepareFields() {
    eng::Node* root = getResourceNode();
    eng::Node* panel = root ? root->getChildByName("panel_content") : nullptr;
    _panel_content = panel ? panel : root;
}

// Asks the layout again because _panel_content falls back to the root and cannot tell the two
// cases apart.
bool AlertBaseLayer::hasPanelContent() const {
    eng::Node* root = getResourceNode();
    return root && root->getChildByName("panel_content");
}

void AlertBaseLayer::onEnter() {
    UIBase::onEnter();
    eng::Node* root = getResourceNode();
    eng::Node* holder = hasPanelContent() ? root->getChildByName("panel_content") : root;
    if (eng::Node* btn = holder ? holder->getChildByName("btn_close") : nullptr) {
        // Replaces whatever initUi bound to it.
        addBtnEvt(btn, weakCall(this, &AlertBaseLayer::close));
    }
    // Must come before showEnterMove, which calls enterActFinish at once when there is no panel.
    doEnter();
    showEnterMove();
}

void AlertBaseLayer::close() { showExitMove(); }

void AlertBaseLayer::addClickBgClose() {
    eng::Node* root = getResourceNode();
    eng::Node* lock = root ? root->getChildByName("layer_lock") : nullptr;
    eng::Node* bg = lock ? lock->getChildByName("panel_bg") : nullptr;
    if (bg) addBtnEvt(bg, weakCall(this, &AlertBaseLayer::close));
}

void AlertBaseLayer::showEnterMove() {
    if (!hasPanelContent()) {
        enterActFinish();
        return;
    }
    eng::Node* panel = getResourceNode()->getChildByName("panel_content");
    // Set before the action's first step, so the panel does not flash at full size.
    panel->setScale(0);
    panel->runAction(std::make_shared<PopIn>(weakCall(this, &AlertBaseLayer::enterActFinish)));
}

void AlertBaseLayer::showExitMove() {
    if (!hasPanelContent()) {
        removeFromParent();
        return;
    }
    // Removed on the panel's next step, as every close of a pop-up is.
    eng::Node* panel = getResourceNode()->getChildByName("panel_content");
    eng::Director::instance().getScheduler().scheduleNextFrame(panel,
                                                               weakCall(this, &AlertBaseLayer::removeFromParent));
}
