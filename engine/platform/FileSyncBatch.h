#pragma once
// Atomic file writes whose flush to disk is batched. Each write puts the whole new file in
// place at once, as FileUtils::writeFile does; a worker thread starts its write-out to the disk
// while the caller goes on, without waiting for it. commit() waits until every file written
// since the last commit, the folders that hold them and the folders made for them are on the
// disk: only then may anything rely on those files.
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/platform/FileUtils.h"

namespace eng {

class FileSyncBatch {
public:
    FileSyncBatch() = default;
    // Files not committed are left as they are, not flushed.
    ~FileSyncBatch();
    FileSyncBatch(const FileSyncBatch&) = delete;
    FileSyncBatch& operator=(const FileSyncBatch&) = delete;

    // Writes and places the file; a failure leaves path unchanged. Waits only when many files
    // are still queued for the worker.
    FileResult write(std::string_view path, std::string_view bytes, unsigned mode = 0644);

    // Blocks until the files written since the last successful commit are durable. On a failure
    // the next commit flushes all of those files again.
    FileResult commit();

    // The files written since the last commit are left out of the next one (a run given up:
    // nothing will rely on them).
    void forget();

private:
    static constexpr std::size_t kMaxQueued = 64;  // open descriptors held for the worker

    void work();
    void waitForWorker();

    std::mutex _mutex;
    std::condition_variable _changed;
    std::vector<int> _queue;  // placed, write-out not started yet
    bool _busy = false;       // the worker holds descriptors taken from the queue
    bool _stop = false;
    std::thread _worker;
    // The caller's thread only.
    std::vector<std::string> _paths;  // written since the last successful commit
    std::set<std::string> _folders;   // to flush at the commit
};

}  // namespace eng
