#pragma once
// Fetches a queue of files strictly one after the other: the next request starts as soon as
// the previous file was written (to a temporary name, checked against its MD5 meanwhile). A
// file that fails, does not match or cannot be written stops the run at that file and reports
// it; the owner then gives up or calls retry() (the repair asks for the same file again).
// Placing and durability are batched: each file is renamed into place and its write-out to the
// disk started beside the download, all of them are flushed once after the last file, and only
// then is the end reported, so the owner's record of the run (the local manifest copy, the
// installed pack list) is written only over files that really are in place on the disk.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "client/common/update/DownloadQueue.h"
#include "engine/platform/FileSyncBatch.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/Md5.h"

class FileDownloader : public std::enable_shared_from_this<FileDownloader> {
public:
    enum class Failure { Request, Md5Mismatch, Write, UnsafePath };

    struct Member {
        std::string prefix;  // "正在更新：" or "正在下载："
        // Before each file: the progress text and its percent.
        std::function<void(const std::string& text, int percent)> onProgress;
        std::function<void(const DownloadEntry& entry, Failure why, const std::string& detail)> onFailure;
        std::function<void()> onEnd;
        eng::HttpOwner owner;  // replies that arrive after the owner has gone are dropped
    };

    static std::shared_ptr<FileDownloader> create(eng::HttpClient& http, std::string writableRoot, Member member);

    // downLoadFile: takes the queue and starts the first file (an empty queue ends at once).
    // Refused (false, logged) while a run is under way: two files are never in flight.
    bool downLoadFile(DownloadQueue queue);
    // After a failure: asks for the same file again.
    void retry();
    bool busy() const { return _inFlight; }
    // A run has started and neither ended nor stopped at a failure.
    bool running() const { return _running; }
    std::int64_t totalSize() const { return _allSize; }
    std::int64_t doneSize() const { return _curSize; }
    std::size_t remaining() const { return _updateList.size(); }

    // percent := the smallest whole number not below done / total * 100 (0 when total is 0).
    static int percentOf(std::int64_t done, std::int64_t total);
    // prefix + percent + "%" + "(%.2fKB)" of done + "/" + "(%.2fKB)" of total.
    static std::string progressText(const std::string& prefix, std::int64_t done, std::int64_t total);
    // a + b, held at the largest value instead of wrapping.
    static std::int64_t addSizes(std::int64_t a, std::int64_t b);

private:
    FileDownloader(eng::HttpClient& http, std::string writableRoot, Member member);
    // The next file of the queue, or the end when none is left.
    void nextFile();
    void downSingleFile();
    void saveDownFile(const eng::HttpResponse& response);
    void finish();
    void failWrite();
    void fail(Failure why, const std::string& detail);

    eng::HttpClient& _http;
    std::string _writableRoot;
    std::optional<std::string> _root;  // the writable folder resolved, once per run
    Member _member;
    DownloadQueue _updateList;
    DownloadEntry _current;
    std::unordered_set<std::string> _plainFolders;  // looked at once per run
    std::vector<DownloadEntry> _placed;             // this run's files handed to the batch
    eng::FileSyncBatch _written;                    // durable before the end is reported
    eng::Md5Hasher _hasher;                         // checks a body while it is written
    bool _inFlight = false;
    bool _running = false;
    bool _stopped = false;
    std::int64_t _allSize = 0;
    std::int64_t _curSize = 0;
};
