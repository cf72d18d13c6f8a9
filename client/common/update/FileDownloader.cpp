#include "client/common/update/FileDownloader.h"

#include <algorithm>
#include <cstdio>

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

int FileDownloader::percentOf(std::int64_t done, std::int64_t total) {
    if (total <= 0 || done <= 0) return 0;
    return static_cast<int>((done * 100 + total - 1) / total);
}

std::string FileDownloader::progressText(const std::string& prefix, std::int64_t done, std::int64_t total) {
    char sizes[96];
    std::snprintf(sizes, sizeof sizes, "(%.2fKB)/(%.2fKB)", static_cast<double>(done) / 1024.0,
                  static_cast<double>(total) / 1024.0);
    return prefix + std::to_string(percentOf(done, total)) + "%" + sizes;
}

void FileDownloader::downLoadFile(DownloadQueue queue) {
    _updateList = std::move(queue);
    _allSize = 0;
    _curSize = 0;
    _stopped = false;
    for (const auto& e : _updateList) _allSize += e.fileSize;
    nextFile();
}

void FileDownloader::nextFile() {
    if (_updateList.empty()) {
        if (_member.onEnd) _member.onEnd();
        return;
    }
    _current = _updateList.front();
    _updateList.pop_front();
    downSingleFile();
}

void FileDownloader::retry() {
    if (_inFlight || !_stopped) return;
    _stopped = false;
    downSingleFile();
}

void FileDownloader::downSingleFile() {
    if (_member.onProgress)
        _member.onProgress(progressText(_member.prefix, _curSize, _allSize), percentOf(_curSize, _allSize));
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
    const std::string md5 = eng::md5Hex(response.body);
    if (md5 != _current.md5Key) {
        fail(Failure::Md5Mismatch, "MD5 " + md5 + " instead of " + _current.md5Key);
        return;
    }
    // The queue was built from checked paths; check again where the bytes actually go.
    auto target = ManifestPath::targetInside(_writableRoot, _current.path);
    if (!target || *target != _current.savePath) {
        fail(Failure::UnsafePath, "target outside the writable folder");
        return;
    }
    auto written = eng::FileUtils::writeFile(*target, response.body);
    if (!written) {
        fail(Failure::Write, written.error);
        return;
    }
    _curSize += _current.fileSize;
    nextFile();
}

void FileDownloader::fail(Failure why, const std::string& detail) {
    _stopped = true;
    eng::log::warn("download failed: " + _current.path + ": " + detail);
    if (_member.onFailure) _member.onFailure(_current, why, detail);
}
