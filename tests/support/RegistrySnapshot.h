#pragma once
// The module registry as it was when the snapshot was taken: stand-ins a test registers in place
// of real windows go again when it ends, so that later tests of the program meet the real ones.
#include <string>
#include <vector>

#include "engine/platform/ModuleRegistry.h"

namespace testsupport {

class RegistrySnapshot {
public:
    RegistrySnapshot() {
        auto& registry = eng::ModuleRegistry::instance();
        for (const auto& path : registry.registeredModules()) {
            auto found = registry.find(path);
            if (found.found()) _saved.push_back({path, found.factory, found.origin});
        }
    }
    ~RegistrySnapshot() {
        auto& registry = eng::ModuleRegistry::instance();
        for (const auto& path : registry.registeredModules()) registry.unregisterModule(path);
        for (const auto& s : _saved) registry.registerModule(s.path, s.factory, s.origin);
    }

private:
    struct Saved {
        std::string path;
        eng::ModuleFactory factory;
        eng::ModuleOrigin origin;
    };
    std::vector<Saved> _saved;
};

}  // namespace testsupport
