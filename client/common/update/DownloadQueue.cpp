/*
 * Chooses what to download by walking the server table, filtering on path form and pack, and
 * pushing each survivor to the front of one queue. Both selectors share the filter and pushFront;
 * they differ in that only compareFiles lets an equal local MD5 drop an entry. Paths that stand
 * only in the local manifest are not visited, so they have no effect on the queue.
 */
#include "client/common/update/DownloadQueue.h"

#include "client/common/update/ManifestPath.h"

namespace {

// With no packs the answer is false, so an empty pack list queues nothing.
bool inAnyPack(std::string_view kind, std::string_view path, const std::vector<std::string>& packs) {
    for (const auto& p : packs)
        if (ManifestPath::belongsToPack(kind, path, p)) return true;
    return false;
}

// A path whose target leaves the writable folder (a link on the way) is still queued: the
// downloader fails it before asking for it, so the run stops there and records nothing.
void pushFront(const std::optional<std::string>& root, const std::string& path, const ManifestEntry& e,
               const DownloadPlace& place, DownloadQueue& queue) {
    auto target = root ? ManifestPath::targetBelow(*root, path) : std::nullopt;
    queue.push_front(
        {e.md5, e.size, place.updateRoot + path + place.urlSuffix, target ? *target : place.writableRoot + path, path});
}

}  // namespace

void DownloadQueueBuilder::compareFiles(std::string_view kind, const ManifestTable& local, const ManifestTable& server,
                                        const std::vector<std::string>& installedPacks, const DownloadPlace& place,
                                        DownloadQueue& queue) {
    // Resolved once for the whole table, since resolving reads the disk and gives the same folder
    // for each path.
    const auto root = ManifestPath::canonicalRoot(place.writableRoot);
    for (const auto& [path, entry] : server) {
        if (!ManifestPath::isAcceptable(path, kind) || !inAnyPack(kind, path, installedPacks)) continue;
        auto mine = local.find(path);
        // Only the digest decides: another size with the same MD5 queues nothing, while the same
        // digest in another letter case does queue the file.
        if (mine != local.end() && mine->second.md5 == entry.md5) continue;
        pushFront(root, path, entry, place, queue);
    }
}

void DownloadQueueBuilder::queuePackFiles(std::string_view kind, const ManifestTable& server,
                                          const std::vector<std::string>& packs, const DownloadPlace& place,
                                          DownloadQueue& queue) {
    const auto root = ManifestPath::canonicalRoot(place.writableRoot);
    for (const auto& [path, entry] : server)
        if (ManifestPath::isAcceptable(path, kind) && inAnyPack(kind, path, packs))
            pushFront(root, path, entry, place, queue);
}

DownloadQueue DownloadQueueBuilder::compareManifests(const Manifest& local, const Manifest& server,
                                                     const std::vector<std::string>& installedPacks,
                                                     const DownloadPlace& place) {
    DownloadQueue q;
    // The queue is filled like a stack, so the order within one kind is turned round as well:
    // table entries a, b leave the queue as b, a.
    for (const char* kind : {"src", "res"})
        compareFiles(kind, local.table(kind), server.table(kind), installedPacks, place, q);
    return q;
}
