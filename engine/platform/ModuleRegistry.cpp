/*
 * Finds views by module path and loads a pack's shared library when a path first needs it. find()
 * turns the path into a dotted key, tries the pack folders for the pack named by the first
 * segment, and then looks the key up; create() runs the factory it gets. While a pack loads, its
 * entry function registers modules back into this registry through a PackRegistrar, which stamps
 * them with the folder's origin. Packs that find() has loaded are skipped by later lookups, while
 * failed ones are tried again.
 */
#include "engine/platform/ModuleRegistry.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"

namespace eng {

void PackRegistrar::add(std::string_view modulePath, ModuleFactory factory) {
    _registry.registerModule(modulePath, std::move(factory), _origin);
}

ModuleRegistry& ModuleRegistry::instance() {
    static ModuleRegistry registry;
    return registry;
}

std::string ModuleRegistry::normalise(std::string_view modulePath) {
    std::string key(modulePath);
    for (char& c : key) {
        if (c == '/') c = '.';
    }
    return key;
}

void ModuleRegistry::registerModule(std::string_view modulePath, ModuleFactory factory, ModuleOrigin origin) {
    // Each origin has a slot of its own, so the order of registration does not matter: an
    // installed module added later leaves a writable one in force.
    Slots& slots = _modules[normalise(modulePath)];
    (origin == ModuleOrigin::Writable ? slots.writable : slots.installed) = std::move(factory);
}

// Drops both origins at once. A pack that find() has loaded stays marked as loaded, so a later
// lookup does not register the module again.
void ModuleRegistry::unregisterModule(std::string_view modulePath) {
    auto it = _modules.find(normalise(modulePath));
    if (it != _modules.end()) _modules.erase(it);
}

void ModuleRegistry::setPackFolders(std::vector<std::pair<std::string, ModuleOrigin>> folders) {
    for (auto& [folder, origin] : folders) {
        // find() appends to the folder directly: "/g/src" becomes "/g/src/", which gives
        // "/g/src/poker/poker.so" for the pack "poker".
        if (!folder.empty() && folder.back() != '/') folder.push_back('/');
    }
    _packFolders = std::move(folders);
    _packFoldersSet = true;
}

std::vector<std::pair<std::string, ModuleOrigin>> ModuleRegistry::packFolders() const {
    if (_packFoldersSet) return _packFolders;
    const FileUtils& files = FileUtils::instance();
    std::vector<std::pair<std::string, ModuleOrigin>> folders;
    if (!files.writablePath().empty()) folders.emplace_back(files.writablePath() + "src/", ModuleOrigin::Writable);
    if (!files.installedRoot().empty()) folders.emplace_back(files.installedRoot() + "src/", ModuleOrigin::Installed);
    return folders;
}

PackLoad ModuleRegistry::loadPack(const std::string& libraryPath, ModuleOrigin origin) {
    char resolved[PATH_MAX];
    // Resolving links makes two paths to one file a single entry in _loadedLibraries.
    if (!::realpath(libraryPath.c_str(), resolved)) return {false, "no pack library at " + libraryPath};
    std::string real(resolved);
    if (_loadedLibraries.count(real)) return {true, {}};

    // Kept open for the whole run: the factories' code lives in it.
    void* handle = ::dlopen(real.c_str(), RTLD_NOW | RTLD_LOCAL);
    // RTLD_NOW makes unresolved symbols fail here instead of at a later call into the pack.
    if (!handle) {
        const char* why = ::dlerror();
        return {false, why ? why : "cannot load " + real};
    }
    auto entry = reinterpret_cast<PackEntryFunction>(::dlsym(handle, kPackEntrySymbol));
    if (!entry) {
        ::dlclose(handle);
        return {false, real + " has no entry point " + kPackEntrySymbol};
    }
    // "/g/src/poker/poker.so" gives "poker": the part after the last slash, cut at its first dot.
    std::string name = real.substr(real.rfind('/') + 1);
    if (auto dot = name.find('.'); dot != std::string::npos) name.resize(dot);
    PackRegistrar registrar(*this, origin, name);
    // The library stays open even on failure, since factories it added before failing still point
    // into its code.
    if (!entry(&registrar)) return {false, real + " failed to register its modules"};
    _loadedLibraries.insert(real);
    log::info("pack loaded: " + real);
    return {true, {}};
}

bool ModuleRegistry::isPackLoaded(std::string_view packName) const {
    // "w:poker" and "i:poker" both answer to "poker". A pack loaded by calling loadPack() directly
    // has no key here.
    for (const auto& key : _loadedPacks) {
        if (key.substr(key.find(':') + 1) == packName) return true;
    }
    return false;
}

std::vector<std::string> ModuleRegistry::registeredModules() const {
    std::vector<std::string> out;
    for (const auto& [key, slots] : _modules)
        if (slots.installed || slots.writable) out.push_back(key);
    return out;
}

ModuleLookup ModuleRegistry::find(std::string_view modulePath) {
    std::string key = normalise(modulePath);
    std::string pack = key.substr(0, key.find('.'));
    std::string loadError;
    if (!pack.empty() && key.find('.') != std::string::npos) {
        // The search goes on after a hit, so a writable and an installed copy both get loaded and
        // fill their own slots.
        for (const auto& [folder, origin] : packFolders()) {
            std::string packKey = std::string(origin == ModuleOrigin::Writable ? "w:" : "i:") + pack;
            if (_loadedPacks.count(packKey)) continue;
            std::string library = folder + pack + "/" + pack + ".so";
            struct stat st {};
            if (::stat(library.c_str(), &st) != 0) continue;
            PackLoad loaded = loadPack(library, origin);
            if (loaded.ok) {
                _loadedPacks.insert(packKey);
            } else {
                log::error("pack " + pack + " failed to load: " + loaded.error);
                if (loadError.empty()) loadError = loaded.error;
            }
        }
    }
    ModuleLookup result;
    auto it = _modules.find(key);
    // A registration wins over a load error, so a broken writable pack falls back to the installed
    // module; the error has been logged by then.
    if (it != _modules.end() && (it->second.writable || it->second.installed)) {
        result.status = LookupStatus::Found;
        result.origin = it->second.writable ? ModuleOrigin::Writable : ModuleOrigin::Installed;
        result.factory = it->second.writable ? it->second.writable : it->second.installed;
        return result;
    }
    if (!loadError.empty()) {
        result.status = LookupStatus::LoadFailed;
        result.error = loadError;
    }
    return result;
}

ModuleCreation ModuleRegistry::create(std::string_view modulePath, const std::any& app, const Value& info) {
    return create(modulePath, app, std::string(modulePath), info);
}

ModuleCreation ModuleRegistry::create(std::string_view modulePath, const std::any& app, const std::string& name,
                                      const Value& info) {
    ModuleLookup lookup = find(modulePath);
    ModuleCreation out;
    out.status = lookup.status;
    out.error = lookup.error;
    if (!lookup.found()) return out;
    out.view = lookup.factory(app, name, info);
    if (!out.view) out.error = "module " + std::string(modulePath) + " made no view";
    return out;
}

}  // namespace eng
