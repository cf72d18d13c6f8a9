#include "client/main.h"

#include <exception>

#include "client/config.h"
#include "client/rcs/ValueReader.h"
#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"

namespace hallmain {
namespace {

std::string initPackJson() {
    eng::Value list = eng::Value::array();
    for (auto folder : config::INIT_PACK) list.push_back(std::string(folder));
    return list.dump();
}

void writeVersionKeys(eng::UserDefault& store) {
    store.setStringForKey("localVersion", std::to_string(config::GAME_BIG_VISION));
    store.setStringForKey("smallVersion", std::to_string(config::gameSmallVision()));
    store.setStringForKey("strUpdateList", initPackJson());
    store.setBoolForKey("isAcceptInvitation", true);
}

// A stored version that does not read as a number counts as older than the build, so a
// damaged key leads to a clean reinstall instead of a client that never starts.
bool olderThanBuild(const std::string& stored) {
    auto v = values::numberOf(stored);
    return !v || *v < config::GAME_BIG_VISION;
}

}  // namespace

void setupSearchPaths(eng::FileUtils& files) { files.resetSearchPaths(); }

StartupKeysResult runStartupKeySteps(eng::UserDefault& store, const std::string& writablePath) {
    StartupKeysResult res;
    const std::string stored = store.getStringForKey("localVersion");
    if (stored.empty()) {
        res.outcome = StartupKeys::FirstRun;
        writeVersionKeys(store);
    } else if (olderThanBuild(stored)) {
        res.outcome = StartupKeys::NewPackage;
        std::string root = writablePath;
        if (!root.empty() && root.back() != '/') root += '/';
        // A tree that will not go is logged and the start goes on: a client that never starts
        // again is worse than old files, which the hot update that follows compares anyway.
        for (const char* tree : {"res", "src"}) {
            if (auto removed = eng::FileUtils::remove(root + tree); !removed)
                eng::log::error("the old \"" + std::string(tree) + "\" folder stays: " + removed.error);
        }
        writeVersionKeys(store);
        store.setStringForKey("strLogin", "");
    } else {
        return res;
    }
    if (auto flushed = store.flush(); !flushed) res.error = "cannot save the start-up keys: " + flushed.error;
    return res;
}

bool runProtected(const std::function<std::string()>& steps) {
    std::string error;
    // Our own code reports failures as values; the libraries under it may still throw.
    try {
        error = steps();
    } catch (const std::exception& e) { error = *e.what() ? e.what() : "an exception without a message"; } catch (...) {
        error = "an exception that is not a standard one";
    }
    if (error.empty()) return true;
    eng::log::error(kErrorBanner);
    eng::log::error(error);
    eng::log::error(kErrorBanner);
    return false;
}

}  // namespace hallmain
