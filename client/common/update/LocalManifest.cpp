/*
 * Looks for the manifest under two roots in turn and keeps the outcome in one process-wide slot,
 * which get fills and drop empties. writeCopy changes only the disk, so a manifest already cached
 * stays in use until drop is called.
 */
#include "client/common/update/LocalManifest.h"

#include "client/rcs/lfsEx.h"
#include "engine/core/Log.h"

namespace {
// The flag is kept apart from the manifest so that a search that found nothing is remembered too,
// and the disk is not searched again.
struct Cache {
    bool loaded = false;
    std::optional<Manifest> manifest;
};
Cache& cache() {
    static Cache c;
    return c;
}
}  // namespace

std::string LocalManifest::relativePath(const std::string& extension) {
    return "src/" + std::string(UpdateFiles::VERSION_LIST) + extension;
}

std::optional<Manifest> LocalManifest::load(const eng::FileUtils& files, const std::string& extension) {
    const std::string rel = relativePath(extension);
    for (const std::string& root : {files.writablePath(), files.installedRoot()}) {
        if (root.empty()) continue;
        auto bytes = eng::FileUtils::attributes(root + rel).isFile ? files.readBytes(root + rel) : std::nullopt;
        if (!bytes) continue;
        auto m = UpdateFiles::readManifest(*bytes);
        if (m) return std::move(*m.value);
        eng::log::error("local manifest " + root + rel + " skipped: " + m.error);
    }
    return std::nullopt;
}

const Manifest* LocalManifest::get(const eng::FileUtils& files, const std::string& extension) {
    auto& c = cache();
    if (!c.loaded) {
        c.manifest = load(files, extension);
        c.loaded = true;
    }
    // The pointer leads into the cache, so it must not be used after drop. The extension counts
    // only on the call that loads.
    return c.manifest ? &*c.manifest : nullptr;
}

void LocalManifest::drop() { cache() = Cache{}; }

eng::FileResult LocalManifest::writeCopy(const eng::FileUtils& files, const std::string& extension,
                                         const std::string& text) {
    if (files.writablePath().empty()) return eng::FileResult::failure("no writable folder");
    const std::string path = files.writablePath() + relativePath(extension);
    // Through the file writer, so a failure has its "文件写入失败" line too.
    if (!lfsEx::writeFile(path, text)) return eng::FileResult::failure("cannot write " + path);
    return eng::FileResult::success();
}
