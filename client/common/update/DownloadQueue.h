#pragma once
// Which files an update fetches: the comparison of a local and a server manifest, and the
// queue of every file of some packs. Entries go to the front of the queue, so comparing
// "src" and then "res" puts every "res" file before every "src" file.
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "client/common/update/UpdateFiles.h"

// One queued file.
struct DownloadEntry {
    std::string md5Key;         // the server manifest's MD5
    std::int64_t fileSize = 0;  // the server manifest's size
    std::string downUrl;        // update root + path (+ suffix, e.g. "?t=...")
    std::string savePath;       // writable folder + path
    std::string path;           // the manifest path, shown in failure texts
};

using DownloadQueue = std::deque<DownloadEntry>;

// Where queued files come from and go to.
struct DownloadPlace {
    std::string updateRoot;    // ends with "/"
    std::string writableRoot;  // ends with "/"
    std::string urlSuffix;     // appended to every downUrl ("" or "?t=<seconds>")
};

class DownloadQueueBuilder {
public:
    // compareFiles: a server file is queued when it lies in an installed pack and the local
    // manifest lacks its path or lists another MD5 (texts compared exactly). The disk is not
    // looked at. A path whose target would leave the writable folder fails at its download.
    static void compareFiles(std::string_view kind, const ManifestTable& local, const ManifestTable& server,
                             const std::vector<std::string>& installedPacks, const DownloadPlace& place,
                             DownloadQueue& queue);

    // Every server file of the kind that lies in one of the packs (the pack download).
    static void queuePackFiles(std::string_view kind, const ManifestTable& server,
                               const std::vector<std::string>& packs, const DownloadPlace& place, DownloadQueue& queue);

    // Both kinds in the order the update uses: "src", then "res".
    static DownloadQueue compareManifests(const Manifest& local, const Manifest& server,
                                          const std::vector<std::string>& installedPacks, const DownloadPlace& place);
};
