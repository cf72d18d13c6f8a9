#include "client/base/layer/WaitBaseLayer.h"

#include "client/base/WeakCall.h"
#include "engine/core/Director.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/TimelinePlayer.h"

void WaitBaseLayer::onEnter() {
    UIBase::onEnter();
    // The layout's own timeline loops from frame 0 while the layer is shown.
    std::string file = timelineFile();
    if (eng::Node* root = getResourceNode(); root && !file.empty()) {
        if (auto timeline = eng::LayoutLoader::createTimeline(file)) {
            root->runAction(timeline);
            timeline->gotoFrameAndPlay(0, true);
        }
    }
    doEnter();
    setName("WaitBaseLayer");
}

void WaitBaseLayer::setShowTime(std::optional<double> seconds) {
    if (!seconds) return;
    auto& scheduler = eng::Director::instance().getScheduler();
    if (_showTimer) scheduler.unschedule(_showTimer);
    // A node timer: it pauses while the layer is off the scene, like an action on it.
    _showTimer = scheduler.scheduleOnce(
        this, weakCall(this, [](WaitBaseLayer& self) { self.removeFromParentAndCleanup(false); }), float(*seconds));
}
