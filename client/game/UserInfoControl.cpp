/*
 * Gives the control interface's virtual destructor its one out-of-line definition.
 */
#include "client/game/UserInfoControl.h"

UserInfoControl::~UserInfoControl() = default;
