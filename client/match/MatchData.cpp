/*
 * Holds the one match data object in a function-local static; the accessor lends a raw pointer
 * without ownership.
 */
#include "client/match/MatchData.h"

namespace {
std::shared_ptr<MatchData>& slot() {
    static std::shared_ptr<MatchData> data;
    return data;
}
}  // namespace

MatchData::~MatchData() = default;
MatchData* MatchData::getInstance() { return slot().get(); }
void MatchData::setInstance(std::shared_ptr<MatchData> data) { slot() = std::move(data); }
