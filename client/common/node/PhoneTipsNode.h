#pragma once
// Module "common/node/PhoneTipsNode": the toast of the phone-number window, in its own look.
#include "client/common/node/MsgTipsNode.h"

class PhoneTipsNode final : public MsgTipsNode {
    HALL_VIEW(PhoneTipsNode, "common/node/PhoneTipsNode")
};
