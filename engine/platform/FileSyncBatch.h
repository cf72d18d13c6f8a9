#pragma once
// Atomic file writes whose flush to disk is batched. Each write puts the whole new file under a
// temporary name beside its path; a worker thread renames it into place and starts its
// write-out to the disk while the caller goes on, without waiting for either. commit() waits
// until every file written since the last commit is in place and, with the folders that hold
// them and the folders made for them, on the disk: only then may anything rely on those files.
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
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

    // Writes the file and queues it to be put in place; a failure leaves path unchanged. Files
    // of one path are put in place in the order written. Waits only when many files are still
    // queued for the worker.
    FileResult write(std::string_view path, std::string_view bytes, unsigned mode = 0644);
    // write() in two halves, for a caller that checks the bytes while they are being written:
    // stage() writes them under a temporary name (FileUtils::stageFile), place() queues the
    // file to be put in place, discard() drops it.
    FileResult stage(std::string_view path, std::string_view bytes, unsigned mode, FileUtils::StagedFile& out);
    FileResult place(FileUtils::StagedFile& file);
    static void discard(FileUtils::StagedFile& file) { FileUtils::discardStaged(file); }

    // Blocks until the files written since the last successful commit are in place and
    // durable. On a failure the next commit flushes all of those files again. A file that could
    // not be put in place fails one commit, which names it in unplaced(), and leaves the batch.
    FileResult commit();
    // The file whose placing failed the last commit; empty when the last commit failed for
    // another reason or did not fail.
    const std::string& unplaced() const { return _lastUnplaced; }

    // The files written since the last commit are left out of the next one (a run given up:
    // nothing will rely on them).
    void forget();

private:
    static constexpr std::size_t kMaxQueued = 64;  // staged files, each with its descriptor open

    void work();
    void waitForWorker();

    std::mutex _mutex;
    std::condition_variable _changed;
    std::vector<FileUtils::StagedFile> _queue;  // written, not in place yet
    bool _busy = false;                         // the worker holds files taken from the queue
    std::vector<std::pair<std::string, std::string>> _unplaced;  // files that could not be put in place, why
    bool _stop = false;
    std::thread _worker;
    // The caller's thread only.
    std::vector<std::string> _paths;  // written since the last successful commit
    std::set<std::string> _folders;   // to flush at the commit
    std::string _lastUnplaced;
};

}  // namespace eng
