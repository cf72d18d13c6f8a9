#include "client/common/node/MsgTipsNode.h"

#include "client/packages/mvc/RegisterView.h"
#include "engine/action/DelayTime.h"
#include "engine/action/EaseBackOut.h"
#include "engine/action/MoveTo.h"
#include "engine/action/RemoveSelf.h"
#include "engine/action/Sequence.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"

HALL_REGISTER_VIEW(MsgTipsNode);

void MsgTipsNode::onCreate(const eng::Value& text) {
    eng::Node* root = getResourceNode();
    auto* label = root ? dynamic_cast<eng::Text*>(root->findDescendantByName("txt_msg")) : nullptr;
    if (!label) {
        eng::log::error("MsgTipsNode: the layout has no text txt_msg");
        return;
    }
    label->setString(text.is_string() ? text.get<std::string>() : text.is_null() ? std::string() : text.dump());
}

void MsgTipsNode::onEnter() {
    ViewBase::onEnter();
    if (_started) return;  // one showing per toast
    _started = true;
    runAction(eng::Sequence::create(eng::DelayTime::create(WAIT_TIME),
                                    eng::EaseBackOut::create(eng::MoveTo::create(MOVE_TIME, END_POINT)),
                                    eng::RemoveSelf::create()));
}
