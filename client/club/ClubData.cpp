/*
 * Keeps the installed club data in one function-local static that shares ownership; getInstance
 * lends a raw pointer without sharing it.
 */
#include "client/club/ClubData.h"

namespace {
std::shared_ptr<ClubData>& slot() {
    static std::shared_ptr<ClubData> data;
    return data;
}
}  // namespace

ClubData::~ClubData() = default;
ClubData* ClubData::getInstance() { return slot().get(); }
void ClubData::setInstance(std::shared_ptr<ClubData> data) { slot() = std::move(data); }
