#include "client/common/update/FileDownloader.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "client/base/HttpLimits.h"
#include "client/base/WeakCall.h"
#include "client/common/update/ManifestPath.h"
#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Md5.h"

std::shared_ptr<FileDownloader> FileDownloader::create(eng::HttpClient& http, std::string writableRoot, Member member) {
    return std::shared_ptr<FileDownloader>(new FileDownloader(http, std::move(writableRoot), std::move(member)));
}

FileDownloader::FileDownloader(eng::HttpClient& http, std::string writableRoot, Member member)
    : _http(http), _writableRoot(std::move(writableRoot)), _member(std::move(member)) {}

std::int64_t FileDownloader::addSizes(std::int64_t a, std::int64_t b) {
    constexpr auto most = std::numeric_limits<std::int64_t>::max();
    if (b > 0 && a > most - b) return most;
    return a + b;
}

int FileDownloader::percentOf(std::int64_t done, std::int64_t total) {
    if (total <= 0 || done <= 0) return 0;
    // done * 100 does not fit 64 bits for large sizes: compute in 128.
    const auto d = static_cast<unsigned __int128>(done), t = static_cast<unsigned __int128>(total);
    return static_cast<int>((d * 100 + t - 1) / t);
}

std::string FileDownloader::progressText(const std::string& prefix, std::int64_t done, std::int64_t total) {
    char sizes[96];
    std::snprintf(sizes, sizeof sizes, "(%.2fKB)/(%.2fKB)", static_cast<double>(done) / 1024.0,
                  static_cast<double>(total) / 1024.0);
    return prefix + std::to_string(percentOf(done, total)) + "%" + sizes;
}

bool FileDownloader::downLoadFile(DownloadQueue queue) {
    if (_running) {
        eng::log::error("download refused: a run is under way (file " + _current.path + ")");
        return false;
    }
    _updateList = std::move(queue);
    _allSize = 0;
    _curSize = 0;
    _stopped = false;
    _plainFolders.clear();
    _placed.clear();
    _written.forget();  // an earlier run given up: nothing relies on its files
    _root = ManifestPath::canonicalRoot(_writableRoot);
    for (const auto& e : _updateList) _allSize = addSizes(_allSize, e.fileSize);
    _running = true;
    nextFile();
    return true;
}

void FileDownloader::nextFile() {
    if (_updateList.empty()) {
        finish();
        return;
    }
    _current = _updateList.front();
    _updateList.pop_front();
    downSingleFile();
}

void FileDownloader::retry() {
    if (_inFlight || !_stopped) return;
    _stopped = false;
    _running = true;
    downSingleFile();
}

void FileDownloader::downSingleFile() {
    if (_member.onProgress)
        _member.onProgress(progressText(_member.prefix, _curSize, _allSize), percentOf(_curSize, _allSize));
    // Before asking: the queue's target must be the plain one below the folder (no link was on
    // its way when it was queued); anything else is looked at again, link by link.
    const bool plain = _root && ManifestPath::isAcceptable(_current.path) &&
                       _current.savePath == *_root + "/" + _current.path;
    if (!plain && ManifestPath::targetBelow(_root.value_or(""), _current.path) != _current.savePath) {
        fail(Failure::UnsafePath, "target outside the writable folder");
        return;
    }
    _inFlight = true;
    // No file is longer than its manifest says: a longer reply is a failed request.
    _http.get(_current.downUrl, weakCall(this, &FileDownloader::saveDownFile), _member.owner,
              httpLimits::upTo(static_cast<std::size_t>(std::max<std::int64_t>(0, _current.fileSize))));
}

void FileDownloader::saveDownFile(const eng::HttpResponse& response) {
    _inFlight = false;
    if (!response.succeeded()) {
        fail(Failure::Request, response.completed ? "status " + std::to_string(response.status) : response.error);
        return;
    }
    // The bytes are checked while they are written under a temporary name; only a file that
    // matches is put in place. A mismatch is told before a bad target, as when checked in turn.
    _hasher.start(response.body);
    // Checked before asking; again now, where the bytes actually go.
    auto target = _root ? ManifestPath::targetBelow(*_root, _current.path, _plainFolders) : std::nullopt;
    const bool safe = target && *target == _current.savePath;
    eng::FileUtils::StagedFile staged;
    const bool written = safe && _written.stage(*target, response.body, 0644, staged);
    const std::string md5 = _hasher.result();
    if (md5 != _current.md5Key) {
        eng::FileSyncBatch::discard(staged);
        fail(Failure::Md5Mismatch, "MD5 " + md5 + " instead of " + _current.md5Key);
        return;
    }
    if (!safe) {
        fail(Failure::UnsafePath, "target outside the writable folder");
        return;
    }
    if (!written || !_written.place(staged)) {
        failWrite();
        return;
    }
    _placed.push_back(_current);
    _curSize = addSizes(_curSize, _current.fileSize);
    nextFile();
}

void FileDownloader::finish() {
    // What the owner records next claims only files on the disk.
    if (auto synced = _written.commit(); !synced) {
        eng::log::warn(synced.error);
        // A file that could not be put in place is the one to fail, and to ask for again.
        const std::string& unplaced = _written.unplaced();
        auto it = std::find_if(_placed.begin(), _placed.end(),
                               [&](const DownloadEntry& e) { return e.savePath == unplaced; });
        if (it != _placed.end()) {
            _current = *it;
            _placed.erase(it);
            _curSize = std::max<std::int64_t>(0, _curSize - std::max<std::int64_t>(0, _current.fileSize));  // not done
        }
        failWrite();
        return;
    }
    _running = false;
    if (_member.onEnd) _member.onEnd();
}

void FileDownloader::failWrite() {
    eng::log::warn(_current.savePath + "文件写入失败");  // the file writer's own line
    fail(Failure::Write, _current.savePath + "文件写入失败");
}

void FileDownloader::fail(Failure why, const std::string& detail) {
    _stopped = true;
    _running = false;
    eng::log::warn("download failed: " + _current.path + ": " + detail);
    if (_member.onFailure) _member.onFailure(_current, why, detail);
}
