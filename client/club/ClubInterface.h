#pragma once
// What the hall calls in the club pack: the hall server before every connect of the hall
// socket, and the way into the club's scene. The pack installs its object through ClubInit.
#include <memory>

#include "client/common/layer/IpAndPort.h"

class ClubInterface {
public:
    virtual ~ClubInterface();

    // Null until the club pack has been loaded.
    static ClubInterface* Instance();
    static void setInstance(std::shared_ptr<ClubInterface> club);

    virtual void initUrlClub(const IpAndPort& server) = 0;
    virtual void gotoClubScene() = 0;
};
