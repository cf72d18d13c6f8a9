/*
 * Runs the match pack's module and ties the objects it installs to the hub's hooks. load expects
 * that module to call install with all three objects and clears everything if one is absent
 * afterwards. reset is install with nulls, so it also removes the hooks.
 */
#include "client/match/MatchInit.h"

#include "client/app/manager/UiManager.h"
#include "client/match/MatchData.h"
#include "client/match/MatchSocket.h"

namespace {
std::shared_ptr<MatchInit>& slot() {
    static std::shared_ptr<MatchInit> init;
    return init;
}
}  // namespace

MatchInit::~MatchInit() = default;

MatchInit* MatchInit::Instance() { return slot().get(); }

PackModuleLoad MatchInit::load(const std::any& app) {
    if (isLoaded()) return {true, {}};
    auto ran = PackModule::run(MODULE, app);
    if (!ran.ok) return ran;
    // The module can run without an error and still install too little, so the objects themselves
    // are checked. After the reset a later load runs the module again.
    if (!Instance() || !MatchData::getInstance() || !MatchSocket::Instance()) {
        reset();
        return {false, std::string(MODULE) + " did not install the match objects"};
    }
    return ran;
}

void MatchInit::install(std::shared_ptr<MatchInit> init, std::shared_ptr<MatchData> data,
                        std::shared_ptr<MatchSocket> socket) {
    slot() = std::move(init);
    MatchData::setInstance(std::move(data));
    MatchSocket::setInstance(std::move(socket));
    if (!Instance() || !MatchData::getInstance() || !MatchSocket::Instance()) {
        UiManager::Instance().hooks.matchPack.reset();
        return;
    }
    // The hub's view of the pack; it passes every event on after its own handling.
    MatchPackHooks hooks;
    // The hooks look their object up on each call instead of capturing it, so they keep nothing
    // alive.
    hooks.getMatchById = [](const eng::Value& matchId) {
        auto* data = MatchData::getInstance();
        return data ? data->getMatchById(matchId).value_or(eng::Value()) : eng::Value();
    };
    hooks.jionMatch = [](const eng::Value& matchId) {
        if (auto* socket = MatchSocket::Instance()) socket->jionMatch(matchId);
    };
    hooks.recvMsg = [](const Command& cmd, const EventData& data) { MatchSocket::passOn(cmd, data); };
    UiManager::Instance().hooks.matchPack = std::move(hooks);
}

void MatchInit::reset() { install(nullptr, nullptr, nullptr); }
