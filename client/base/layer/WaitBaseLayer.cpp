#include "client/base/layer/WaitBaseLayer.h"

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
    std::weak_ptr<eng::Node> weak = weak_from_this();
    // A node timer: it pauses while the layer is off the scene, like an action on it.
    _showTimer = scheduler.scheduleOnce(
        this,
        [weak](float) {
            if (auto self = weak.lock()) self->removeFromParentAndCleanup(false);
        },
        float(*seconds));
}
