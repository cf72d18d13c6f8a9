/*
 * Registers the view; its behaviour is inherited from MsgTipsNode.
 */
#include "client/common/node/PhoneTipsNode.h"

#include "client/packages/mvc/RegisterView.h"

HALL_REGISTER_VIEW(PhoneTipsNode);
