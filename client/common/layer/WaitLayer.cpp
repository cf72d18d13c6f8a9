#include "client/common/layer/WaitLayer.h"

#include "client/packages/mvc/RegisterView.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/TimelinePlayer.h"

HALL_REGISTER_VIEW(WaitLayer);

void WaitLayer::doEnter() {
    // The view base keeps the layout tree but not its timeline, so the loop from frame 0 on
    // each showing is started here.
    eng::Node* root = getResourceNode();
    if (!root) return;
    constexpr int kTimelineTag = 0x5741;
    // A scene that went away with the spinner on it cleaned its actions up: start a new player.
    if (!root->getActionByTag(kTimelineTag)) {
        _timeline = eng::LayoutLoader::createTimeline(std::string(RESOURCE_FILENAME));
        if (!_timeline) return;
        _timeline->setTag(kTimelineTag);
        root->runAction(_timeline);
    }
    _timeline->gotoFrameAndPlay(0, true);
}
