#pragma once
// The club pack's record requests. Answers come as application events on the "CUSTOM"
// channel: RECORD_LOG with `data` (records with `personScores`, each with `winScore`),
// REMARK_MOVE with `data` {gameId, roomId, times}.
#include <memory>

#include "engine/platform/Value.h"

class ClubHttp {
public:
    virtual ~ClubHttp();

    // Null until the club pack has been loaded.
    static ClubHttp* Instance();
    static void setInstance(std::shared_ptr<ClubHttp> http);

    virtual void getHistoryLog(const eng::Value& gameId, const eng::Value& roomId) = 0;
    virtual void getRemarkMove(const eng::Value& roomId, const eng::Value& times) = 0;
};
