/*
 * Holds the installed request object in a static created on first use; setting null empties it
 * again.
 */
#include "client/club/ClubHttp.h"

namespace {
std::shared_ptr<ClubHttp>& slot() {
    static std::shared_ptr<ClubHttp> http;
    return http;
}
}  // namespace

ClubHttp::~ClubHttp() = default;
ClubHttp* ClubHttp::Instance() { return slot().get(); }
void ClubHttp::setInstance(std::shared_ptr<ClubHttp> http) { slot() = std::move(http); }
