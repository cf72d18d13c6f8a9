#pragma once
// The match pack's records as the hall reads them.
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/platform/Value.h"

class MatchData {
public:
    virtual ~MatchData();

    // Null until the match pack has been loaded.
    static MatchData* getInstance();
    static void setInstance(std::shared_ptr<MatchData> data);

    // The match's record (with `name`); none for an unknown match.
    virtual std::optional<eng::Value> getMatchById(const eng::Value& matchId) = 0;
};
