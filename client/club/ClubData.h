#pragma once
// The club pack's state as the hall reads it. The pack installs its object through ClubInit.
#include <functional>
#include <memory>
#include <optional>

#include "engine/platform/Value.h"

class ClubData {
public:
    virtual ~ClubData();

    // Null until the club pack has been loaded.
    static ClubData* getInstance();
    static void setInstance(std::shared_ptr<ClubData> data);

    // On every hall entry.
    virtual void enterClub() = 0;
    // After each failed connect of a wait layer (called without a desk).
    virtual void setEnterDesk(const eng::Value& desk = nullptr) = 0;
    // Calls done once the game's pack is installed (at once when it already is).
    virtual void isGameExit(const eng::Value& gameId, std::function<void()> done) = 0;
    // The club's record, for a re-created table; none for an unknown club.
    virtual std::optional<eng::Value> getClubInfoById(const eng::Value& clubId) = 0;
    // The club entered (null when none), added to replay data.
    virtual eng::Value getEnterClub() = 0;
};
