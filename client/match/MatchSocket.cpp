/*
 * Holds the pack's socket object and forwards hub events to it while both it and a MatchInit are
 * installed; otherwise the event is dropped.
 */
#include "client/match/MatchSocket.h"

#include "client/match/MatchInit.h"

namespace {
std::shared_ptr<MatchSocket>& slot() {
    static std::shared_ptr<MatchSocket> socket;
    return socket;
}
}  // namespace

MatchSocket::~MatchSocket() = default;
MatchSocket* MatchSocket::Instance() { return slot().get(); }
void MatchSocket::setInstance(std::shared_ptr<MatchSocket> socket) { slot() = std::move(socket); }

void MatchSocket::passOn(const Command& cmd, const EventData& data) {
    if (!MatchInit::isLoaded()) return;
    if (auto socket = slot()) socket->recvMsg(cmd, data);
}
