#include "engine/platform/FileSyncBatch.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>

#include "engine/core/Log.h"

namespace eng {
namespace {

// Opens and flushes a file or a folder; empty on success.
std::string flushPath(const std::string& path, int flags) {
    int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return "cannot open " + path + ": " + std::strerror(errno);
    const bool ok = ::fsync(fd) == 0;
    const int err = errno;
    ::close(fd);
    return ok ? std::string() : "cannot sync " + path + ": " + std::strerror(err);
}

std::string folderOf(const std::string& path) {
    std::string folder = FileUtils::dirname(path);
    return folder.empty() ? "." : folder;
}

// Flushes the files and the folders, several at the same time: each flush of a file already
// written out still waits for the disk's cache, and the disk serves waits that come together at
// once instead of one after the other. Nothing needs an order among them: all are done before
// anything relies on them. The first error, if any.
std::string flushAll(const std::vector<std::string>& files, const std::set<std::string>& folders) {
    constexpr std::size_t kThreads = 8, kPerThread = 16;
    std::vector<std::pair<const std::string*, int>> list;
    list.reserve(files.size() + folders.size());
    for (const auto& f : files) list.emplace_back(&f, O_RDONLY);
    for (const auto& f : folders) list.emplace_back(&f, O_RDONLY | O_DIRECTORY);
    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::string error;
    auto run = [&] {
        for (std::size_t i; (i = next++) < list.size();) {
            if (auto e = flushPath(*list[i].first, list[i].second); !e.empty()) {
                std::lock_guard lock(mutex);
                if (error.empty()) error = std::move(e);
            }
        }
    };
    std::vector<std::thread> helpers;
    const std::size_t threads = std::min(kThreads, (list.size() + kPerThread - 1) / kPerThread);
    for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back(run);
    run();
    for (auto& t : helpers) t.join();
    return error;
}

}  // namespace

FileSyncBatch::~FileSyncBatch() {
    {
        std::lock_guard lock(_mutex);
        _stop = true;
    }
    _changed.notify_all();
    if (_worker.joinable()) _worker.join();  // after the files still queued are in place
}

FileResult FileSyncBatch::write(std::string_view path, std::string_view bytes, unsigned mode) {
    FileUtils::StagedFile file;
    auto staged = stage(path, bytes, mode, file);
    return staged ? place(file) : staged;
}

FileResult FileSyncBatch::stage(std::string_view path, std::string_view bytes, unsigned mode,
                                FileUtils::StagedFile& out) {
    std::vector<std::string> made;
    auto staged = FileUtils::stageFile(path, bytes, mode, out, &made);
    // A folder made now is reached through an entry of its parent, which must last too (also
    // when this file is dropped: the folder stays).
    for (const auto& folder : made) _folders.insert(folderOf(folder));
    if (!staged) log::warn("file write failed: " + staged.error);
    return staged;
}

FileResult FileSyncBatch::place(FileUtils::StagedFile& file) {
    if (file.temp.empty() || file.fd < 0) return FileResult::failure("nothing staged for " + file.path);
    _paths.push_back(file.path);
    _folders.insert(folderOf(file.path));
    if (!_worker.joinable()) _worker = std::thread([this] { work(); });
    {
        std::unique_lock lock(_mutex);
        _changed.wait(lock, [this] { return _queue.size() < kMaxQueued; });
        _queue.push_back(std::exchange(file, FileUtils::StagedFile{}));
    }
    _changed.notify_all();
    return FileResult::success();
}

void FileSyncBatch::work() {
    std::unique_lock lock(_mutex);
    while (true) {
        _changed.wait(lock, [this] { return _stop || !_queue.empty(); });
        if (_queue.empty()) return;  // stopped, and nothing is left to put in place
        std::vector<FileUtils::StagedFile> taken;
        taken.swap(_queue);
        _busy = true;
        lock.unlock();
        _changed.notify_all();  // room again for the writer
        std::vector<std::pair<std::string, std::string>> unplaced;
        for (auto& file : taken) {
            const int fd = file.fd;
            if (auto placed = FileUtils::placeStaged(file); !placed) {
                log::warn("file write failed: " + placed.error);
                unplaced.emplace_back(std::move(file.path), std::move(placed.error));
                continue;  // closed and removed
            }
#ifdef __linux__
            // Only started, never waited for here: waiting for each file in turn while the
            // next ones are written costs far more than the one wait of the commit.
            ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
            ::close(fd);
        }
        lock.lock();
        for (auto& u : unplaced) _unplaced.push_back(std::move(u));
        _busy = false;
        _changed.notify_all();
    }
}

void FileSyncBatch::waitForWorker() {
    std::unique_lock lock(_mutex);
    _changed.wait(lock, [this] { return _queue.empty() && !_busy; });
}

FileResult FileSyncBatch::commit() {
    waitForWorker();
    _lastUnplaced.clear();
    {
        std::lock_guard lock(_mutex);
        if (!_unplaced.empty()) {
            // Told once: that file is no longer part of the batch, and is again when written anew.
            auto [path, error] = std::move(_unplaced.front());
            _unplaced.erase(_unplaced.begin());
            if (auto it = std::find(_paths.begin(), _paths.end(), path); it != _paths.end()) _paths.erase(it);
            _lastUnplaced = std::move(path);
            return FileResult::failure(error);
        }
    }
    if (auto error = flushAll(_paths, _folders); !error.empty()) return FileResult::failure(error);
    forget();
    return FileResult::success();
}

void FileSyncBatch::forget() {
    waitForWorker();  // a file still being put in place belongs to the batch forgotten
    {
        std::lock_guard lock(_mutex);
        _unplaced.clear();
    }
    _lastUnplaced.clear();
    _paths.clear();
    _folders.clear();
}

}  // namespace eng
