/*
 * Creates a module through the registry and reduces the outcome to a flag and a reason: built here
 * for an unknown path, otherwise the registry's own error text.
 */
#include "client/game/PackModule.h"

#include "engine/core/Log.h"
#include "engine/platform/ModuleRegistry.h"

PackModuleLoad PackModule::run(std::string_view modulePath, const std::any& app, const eng::Value& info) {
    auto made = eng::ModuleRegistry::instance().create(modulePath, app, info);
    if (made.status == eng::LookupStatus::Found) return {true, {}};
    std::string why = made.status == eng::LookupStatus::NotFound ? "no module " + std::string(modulePath) : made.error;
    eng::log::warn("pack module " + std::string(modulePath) + " not loaded: " + why);
    return {false, why};
}
