#include "engine/action/CallFunc.h"

namespace eng {

void CallFunc::update(float) {
    if (!_fn) return;
    auto fn = _fn;  // the call may stop and drop this action
    fn();
}

}  // namespace eng
