#pragma once
// The local manifest "src/version_list" + extension: the writable folder's copy (written by a
// complete update or repair) first, else the installed package's. Read once per run; the
// repair drops it after deleting the writable files so the installed copy is read next.
#include <optional>
#include <string>

#include "client/common/update/UpdateFiles.h"
#include "engine/platform/FileUtils.h"

class LocalManifest {
public:
    static std::string relativePath(const std::string& extension);

    // The manifest of this run; null when neither copy exists (a test package, never updated).
    static const Manifest* get(const eng::FileUtils& files, const std::string& extension);
    static void drop();

    // Reads the copies without caching (writable first; a copy that does not read is skipped).
    static std::optional<Manifest> load(const eng::FileUtils& files, const std::string& extension);

    // Writes the server manifest's text as the writable copy, atomically.
    static eng::FileResult writeCopy(const eng::FileUtils& files, const std::string& extension,
                                     const std::string& text);
};
