#pragma once
// Module "match.MatchInit": loading it loads the match pack (folder "match"), whose module of
// that name installs its MatchInit, MatchData and MatchSocket. The MatchInit object existing
// is what marks the pack as loaded. Loaded with the club when MATCH is true.
#include <any>
#include <memory>

#include "client/common/layer/IpAndPort.h"
#include "client/game/PackModule.h"

class MatchData;
class MatchSocket;

class MatchInit {
public:
    static constexpr const char* MODULE = "match.MatchInit";
    // The pack's scene, entered from the hall and from a push message.
    static constexpr const char* SCENE = "match.MatchScene";

    virtual ~MatchInit();

    // Null until the match pack has been loaded.
    static MatchInit* Instance();
    static PackModuleLoad load(const std::any& app = {});
    static bool isLoaded() { return Instance() != nullptr; }

    // Called by the pack's "match.MatchInit" module.
    static void install(std::shared_ptr<MatchInit> init, std::shared_ptr<MatchData> data,
                        std::shared_ptr<MatchSocket> socket);
    static void reset();

    // The chosen hall server, right after each connect of the hall socket has started.
    virtual void initUrl(const IpAndPort& server) = 0;
};
