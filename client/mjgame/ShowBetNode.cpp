/*
 * Shows one tile face at a seat's place and removes itself by a timed action that starts on the
 * first onEnter.
 */
#include "client/mjgame/ShowBetNode.h"

#include "client/mjgame/MahjongUtils.h"
#include "client/packages/mvc/RegisterView.h"
#include "engine/action/DelayTime.h"
#include "engine/action/RemoveSelf.h"
#include "engine/action/Sequence.h"

HALL_REGISTER_VIEW(ShowBetNode);

void ShowBetNode::onCreate(const eng::Value&) { _spriteValue = bind(getResourceNode(), "sprite_value"); }

void ShowBetNode::show(eng::Node* parent, int viewSeat, int kind) {
    if (!parent) return;
    if (getParent() != parent) {
        // The local reference keeps the node alive between leaving the old parent and joining the
        // new one.
        auto self = shared_from_this();
        removeFromParentAndCleanup(false);
        parent->addChild(self);
    }
    if (_spriteValue) mahjongUtils.setTileSpriteWithNum(*getResourceNode(), kind);
    // Seat 3 reads index 2, {568, 540}; a seat outside 1 to 4 leaves the position as it was.
    if (viewSeat >= 1 && viewSeat <= static_cast<int>(SEAT_POSITIONS.size()))
        setPosition(SEAT_POSITIONS[static_cast<std::size_t>(viewSeat - 1)]);
}

void ShowBetNode::onEnter() {
    ViewBase::onEnter();
    // A change of parent can enter the node again; the flag keeps it to one timer.
    if (_started) return;
    _started = true;
    runAction(eng::Sequence::create(eng::DelayTime::create(SHOW_TIME), eng::RemoveSelf::create()));
}
