#pragma once
// Module "common/layer/DownGameLayer": downloads one game's pack, with the shared packs it
// needs that are not installed yet, records them as installed and announces the end with
// DOWNLOAD_GAME_FINISH. A failed file closes it with a toast and records nothing.
#include <memory>
#include <string>
#include <vector>

#include "client/base/layer/WaitBaseLayer.h"
#include "client/common/layer/DownGameNoticeTarget.h"
#include "client/common/update/DownloadQueue.h"
#include "client/common/update/ServerManifestFetch.h"

namespace eng {
class Text;
}
class FileDownloader;

namespace downgame {
inline constexpr std::string_view DOWNLOADING = "正在下载：";
inline constexpr std::string_view NOTHING_TO_GET = "无游戏下载配置！";
inline constexpr std::string_view FAILED = "游戏下载失败!";
inline constexpr std::string_view DONE = "游戏下载成功!";
// "strUpdateList" with the packs appended (a stored value that is no list starts a new one).
std::string appendPacks(std::string_view stored, const std::vector<std::string>& packs);
// The pack-download root: the start-up winner's host in this layer's own template.
std::string updateRoot();
}  // namespace downgame

class DownGameLayer : public WaitBaseLayer, public DownGameNoticeTarget {
    HALL_VIEW(DownGameLayer, "common/layer/DownGameLayer")

public:
    void initUi(const eng::Value& info) override;
    void doEnter() override;
    // false switches the success toast off (the hall waiting layer's club and match packs).
    void setNoticeState(bool on) override { noticeState = on; }
    // Removes the layer and tells the window manager that no download layer is open.
    void close() override;

    const std::string& downPackName() const { return _downPackName; }
    const std::vector<std::string>& extendsPacks() const { return _arrExtendsPack; }

protected:
    std::string timelineFile() const override { return std::string(RESOURCE_FILENAME); }

private:
    void onManifest(const Manifest& server);
    void downGameFinish();

    struct {
        eng::Text* txt_msg = nullptr;
    } _n;
    eng::Value _gameId;
    std::string _downPackName;
    std::vector<std::string> _arrExtendsPack;
    bool noticeState = true;
    std::string _updateUrl;
    DownloadQueue _updateList;
    ServerManifestFetch _manifestFetch;
    std::shared_ptr<FileDownloader> _downloader;
};
