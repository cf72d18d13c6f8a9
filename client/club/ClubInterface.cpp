/*
 * Shares ownership of the installed club object through one static slot; callers test the borrowed
 * pointer for null before use.
 */
#include "client/club/ClubInterface.h"

namespace {
std::shared_ptr<ClubInterface>& slot() {
    static std::shared_ptr<ClubInterface> club;
    return club;
}
}  // namespace

ClubInterface::~ClubInterface() = default;
ClubInterface* ClubInterface::Instance() { return slot().get(); }
void ClubInterface::setInstance(std::shared_ptr<ClubInterface> club) { slot() = std::move(club); }
