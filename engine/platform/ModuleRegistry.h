#pragma once
// Views by module path. The client registers its own modules; game packs are shared libraries
// that register theirs through one C entry point when first needed. "." and "/" are the same
// separator. A module registered from the writable folder wins over an installed one.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/Value.h"

namespace eng {

class Node;

// (application, name, info) -> view. The application is the client's own object, opaque here.
using ModuleFactory =
    std::function<std::shared_ptr<Node>(const std::any& app, const std::string& name, const Value& info)>;

enum class ModuleOrigin { Installed, Writable };

enum class LookupStatus { Found, NotFound, LoadFailed };

struct ModuleLookup {
    LookupStatus status = LookupStatus::NotFound;
    ModuleFactory factory;  // when Found
    ModuleOrigin origin = ModuleOrigin::Installed;
    std::string error;  // when LoadFailed: why the pack did not load
    bool found() const { return status == LookupStatus::Found; }
};

struct ModuleCreation {
    LookupStatus status = LookupStatus::NotFound;
    std::shared_ptr<Node> view;  // may be empty when the factory itself failed
    std::string error;
    bool ok() const { return status == LookupStatus::Found && view != nullptr; }
};

class ModuleRegistry;

// What a pack's entry point receives: registrations carry the pack's origin.
class PackRegistrar {
public:
    PackRegistrar(ModuleRegistry& registry, ModuleOrigin origin, std::string packName)
        : _registry(registry), _origin(origin), _pack(std::move(packName)) {}
    void add(std::string_view modulePath, ModuleFactory factory);
    const std::string& packName() const { return _pack; }
    ModuleOrigin origin() const { return _origin; }

private:
    ModuleRegistry& _registry;
    ModuleOrigin _origin;
    std::string _pack;
};

// Every pack library exports exactly this (see ENG_PACK_ENTRY below); false means it failed.
using PackEntryFunction = bool (*)(PackRegistrar* registrar);
inline constexpr const char* kPackEntrySymbol = "engPackRegister";

struct PackLoad {
    bool ok = false;
    std::string error;
};

class ModuleRegistry {
public:
    static ModuleRegistry& instance();

    // "a/b/C" and "a.b.C" are one key.
    static std::string normalise(std::string_view modulePath);

    void registerModule(std::string_view modulePath, ModuleFactory factory,
                        ModuleOrigin origin = ModuleOrigin::Installed);
    void unregisterModule(std::string_view modulePath);

    // Folders that hold packs, tried in this order. Until set, the module roots of
    // FileUtils::instance() at the time of each lookup (writable "src/", then installed "src/").
    // A pack "name" lies at <folder>/<name>/<name>.so; the first segment of a module path names
    // its pack ("zaroderozuz.layer.TLYWaitLayer" -> pack "zaroderozuz").
    void setPackFolders(std::vector<std::pair<std::string, ModuleOrigin>> folders);

    // Loads one pack library now. A library already loaded from that path is not loaded again.
    PackLoad loadPack(const std::string& libraryPath, ModuleOrigin origin);

    // Finds a module, loading its pack from the pack folders when not loaded yet. NotFound when
    // no pack file and no registration exist; LoadFailed when a pack file exists but did not load.
    ModuleLookup find(std::string_view modulePath);

    // find, then the factory. The name passed is the module path as given.
    ModuleCreation create(std::string_view modulePath, const std::any& app, const Value& info);
    ModuleCreation create(std::string_view modulePath, const std::any& app, const std::string& name, const Value& info);

    bool isPackLoaded(std::string_view packName) const;

    // Every module registered so far (packs count once loaded), normalised, in sorted order:
    // the gallery opens each one.
    std::vector<std::string> registeredModules() const;

private:
    struct Slots {
        ModuleFactory installed;
        ModuleFactory writable;
    };
    std::map<std::string, Slots, std::less<>> _modules;
    std::vector<std::pair<std::string, ModuleOrigin>> packFolders() const;
    std::vector<std::pair<std::string, ModuleOrigin>> _packFolders;
    bool _packFoldersSet = false;
    std::set<std::string, std::less<>> _loadedLibraries;  // real paths
    std::set<std::string, std::less<>> _loadedPacks;      // "<origin>:<name>"
};

}  // namespace eng

// In a pack library:  ENG_PACK_ENTRY(registrar) { registrar->add("mygame.Scene", ...); return true; }
#define ENG_PACK_ENTRY(arg) \
    extern "C" __attribute__((visibility("default"))) bool engPackRegister(eng::PackRegistrar* arg)
