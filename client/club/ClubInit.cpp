/*
 * Loads the club pack and publishes its three objects. load runs the pack's module, which has to
 * call install; install fills the three slots and then connects or clears the hub's hooks. The
 * slots themselves serve as the loaded flag, so after reset the next load runs the module again.
 */
#include "client/club/ClubInit.h"

#include "client/app/manager/UiManager.h"
#include "client/club/ClubData.h"
#include "client/club/ClubHttp.h"
#include "client/club/ClubInterface.h"

bool ClubInit::isLoaded() { return ClubInterface::Instance() && ClubData::getInstance() && ClubHttp::Instance(); }

PackModuleLoad ClubInit::load(const std::any& app) {
    if (isLoaded()) return {true, {}};
    auto ran = PackModule::run(MODULE, app);
    if (!ran.ok) return ran;
    // A module that ran but never called install, or passed a null object, counts as a failed
    // load.
    if (!isLoaded()) return {false, std::string(MODULE) + " did not install the club objects"};
    return ran;
}

void ClubInit::install(std::shared_ptr<ClubInterface> club, std::shared_ptr<ClubData> data,
                       std::shared_ptr<ClubHttp> http) {
    ClubInterface::setInstance(std::move(club));
    ClubData::setInstance(std::move(data));
    ClubHttp::setInstance(std::move(http));
    // The hub reaches the pack through these; they look the object up at each call, so a
    // reset pack is simply absent.
    if (isLoaded()) {
        ClubPackHooks hooks;
        hooks.isGameExit = [](std::int64_t gameId, std::function<void()> ready) {
            if (auto* data = ClubData::getInstance()) data->isGameExit(eng::Value(gameId), std::move(ready));
        };
        hooks.getClubInfoById = [](const eng::Value& clubId) {
            // An absent pack and an unknown club give the same default Value.
            auto* data = ClubData::getInstance();
            return data ? data->getClubInfoById(clubId).value_or(eng::Value()) : eng::Value();
        };
        UiManager::Instance().hooks.clubPack = std::move(hooks);
    } else {
        // With even one object missing the hub gets no hooks, not a partial set.
        UiManager::Instance().hooks.clubPack.reset();
    }
}

void ClubInit::reset() { install(nullptr, nullptr, nullptr); }
