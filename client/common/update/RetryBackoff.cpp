/*
 * Hands out the stored wait, doubles it for the next failure up to the limit, and leaves the
 * timing to the scheduler: 0.5, 1, 2, 4, 8, 16, 30, 30.
 */
#include "client/common/update/RetryBackoff.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/scene/Node.h"

double RetryBackoff::next() {
    const double wait = _wait;
    _wait = std::min(_wait * 2, LONGEST);
    return wait;
}

void RetryBackoff::retryLater(eng::Node* owner, std::function<void()> again) {
    const double wait = next();
    eng::Director::instance().getScheduler().scheduleOnce(
        owner, [again = std::move(again)](float) { again(); }, static_cast<float>(wait));
}
