/*
 * Sets the text at creation and starts the timed action chain on first entering the scene; the
 * chain ends by removing the node, so the creator needs no timer.
 */
#include "client/common/node/MsgTipsNode.h"

#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/ValueReader.h"
#include "engine/action/DelayTime.h"
#include "engine/action/EaseBackOut.h"
#include "engine/action/MoveTo.h"
#include "engine/action/RemoveSelf.h"
#include "engine/action/Sequence.h"
#include "engine/ui/Text.h"

HALL_REGISTER_VIEW(MsgTipsNode);

void MsgTipsNode::onCreate(const eng::Value& text) {
    // Without the label the toast still runs its course, just without text.
    if (auto* label = bind<eng::Text>(getResourceNode(), "txt_msg")) label->setString(values::asText(text, ""));
}

void MsgTipsNode::onEnter() {
    ViewBase::onEnter();
    // Re-adding the node calls onEnter again.
    if (_started) return;  // one showing per toast
    _started = true;
    runAction(eng::Sequence::create(eng::DelayTime::create(WAIT_TIME),
                                    eng::EaseBackOut::create(eng::MoveTo::create(MOVE_TIME, END_POINT)),
                                    eng::RemoveSelf::create()));
}
