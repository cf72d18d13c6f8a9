#pragma once
// What the lobby asks of the hall web server beyond plain reply files: the banner list, whose
// picture addresses name this server ("${HALL_WEB}" in getScrollImageData.json becomes
// 127.0.0.1:<web port>), and the banner pictures themselves under "/hallimg/<name>.png" from
// data/hall/images/.
#include <optional>
#include <string>

#include "Shared.h"

namespace localhall {

class HallLobby {
public:
    explicit HallLobby(Shared& shared) : _shared(shared) {}

    // The reply of a lobby endpoint that needs filling in; none for any other.
    std::optional<Json> reply(const std::string& endpoint) const;
    // The bytes of a picture; empty when there is none of that name.
    std::string picture(const std::string& name) const;

private:
    Shared& _shared;
};

}  // namespace localhall
