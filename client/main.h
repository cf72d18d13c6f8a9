#pragma once
// The entry: file lookup with updated files first, the start-up keys of the device store,
// and the protected start of the application.
#include <functional>
#include <string>

namespace eng {
class FileUtils;
class UserDefault;
}  // namespace eng

namespace hallmain {

inline constexpr const char* kErrorBanner = "====================== 游戏错误 ==========================";

// Writable "src/", writable "res/", installed "src/", installed "res/", installed root.
void setupSearchPaths(eng::FileUtils& files);

enum class StartupKeys { FirstRun, NewPackage, Unchanged };

// Writes the version keys on a first run; after a new installed package (a stored big version
// below the build's, or one that is not a number) also wipes the writable "res" and "src"
// trees and forgets the cached login. A tree that cannot be wiped is logged and the keys are
// written all the same. Flushes when it wrote. An empty error is success.
struct StartupKeysResult {
    StartupKeys outcome = StartupKeys::Unchanged;
    std::string error;
};
StartupKeysResult runStartupKeySteps(eng::UserDefault& store, const std::string& writablePath);

// Runs the start steps; an error they report, or the text of an exception thrown inside them,
// is printed between two banner lines. Returns false when the start failed.
bool runProtected(const std::function<std::string()>& steps);

}  // namespace hallmain
