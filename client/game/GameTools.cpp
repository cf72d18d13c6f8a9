/*
 * Reads a schema file through the engine's search paths after a purely textual check of its path.
 * A refused path and a missing file both give nullopt and differ only in the warning logged.
 */
#include "client/game/GameTools.h"

#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"

namespace {

// Loader items come from packs: keep them inside the search roots.
bool insideRoots(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        // Whole segments are compared, so "a/../b" is refused while "a..b/c" passes.
        if (path.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

std::optional<std::string> GameTools::getFileData(std::string_view path) {
    if (!insideRoots(path)) {
        eng::log::warn("schema path refused: " + std::string(path));
        return std::nullopt;
    }
    auto bytes = eng::FileUtils::instance().readBytes(path);
    if (!bytes) eng::log::warn("schema file missing: " + std::string(path));
    return bytes;
}
