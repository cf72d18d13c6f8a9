#pragma once
// The match pack's side of the hall connection: joining a starting match, and every event of
// the "CUSTOM" channel, passed on after the hub.
#include <memory>

#include "client/rcs/CustomEvt.h"
#include "engine/platform/Value.h"

class MatchSocket {
public:
    virtual ~MatchSocket();

    // Null until the match pack has been loaded.
    static MatchSocket* Instance();
    static void setInstance(std::shared_ptr<MatchSocket> socket);
    // What the hub calls for every event: hands it on when the pack is loaded, and keeps the
    // pack's object alive while it runs (it may reset the pack).
    static void passOn(const Command& cmd, const EventData& data);

    // From the alert of a starting match.
    virtual void jionMatch(const eng::Value& matchId) = 0;
    virtual void recvMsg(const Command& cmd, const EventData& data) = 0;
};
