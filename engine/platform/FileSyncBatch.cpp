#include "engine/platform/FileSyncBatch.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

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
    if (_worker.joinable()) _worker.join();
    for (int fd : _queue) ::close(fd);
}

FileResult FileSyncBatch::write(std::string_view path, std::string_view bytes, unsigned mode) {
    int fd = -1;
    std::vector<std::string> made;
    auto placed = FileUtils::placeFile(path, bytes, mode, fd, &made);
    if (!placed) return placed;
    _paths.emplace_back(path);
    _folders.insert(folderOf(_paths.back()));
    // A folder made now is reached through an entry of its parent, which must last too.
    for (const auto& folder : made) _folders.insert(folderOf(folder));
    if (!_worker.joinable()) _worker = std::thread([this] { work(); });
    {
        std::unique_lock lock(_mutex);
        _changed.wait(lock, [this] { return _queue.size() < kMaxQueued; });
        _queue.push_back(fd);
    }
    _changed.notify_all();
    return FileResult::success();
}

void FileSyncBatch::work() {
    std::unique_lock lock(_mutex);
    while (true) {
        _changed.wait(lock, [this] { return _stop || !_queue.empty(); });
        if (_stop) return;
        std::vector<int> taken;
        taken.swap(_queue);
        _busy = true;
        lock.unlock();
        _changed.notify_all();  // room again for the writer
        for (int fd : taken) {
#ifdef __linux__
            // Only started, never waited for here: waiting for each file in turn while the
            // next ones are written costs far more than the one wait of the commit.
            ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
            ::close(fd);
        }
        lock.lock();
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
    if (auto error = flushAll(_paths, _folders); !error.empty()) return FileResult::failure(error);
    forget();
    return FileResult::success();
}

void FileSyncBatch::forget() {
    _paths.clear();
    _folders.clear();
}

}  // namespace eng
