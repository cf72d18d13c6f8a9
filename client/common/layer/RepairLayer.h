#pragma once
// Module "common/layer/RepairLayer": deletes every downloaded and updated file, then fetches
// again from the server manifest every file of the installed packs that differs from the
// package, writes the manifest copy and asks the player to restart. A failed file is asked
// for again (after the back-off wait) until it arrives.
#include <cstdint>
#include <memory>
#include <string>

#include "client/base/layer/WaitBaseLayer.h"
#include "client/common/update/DownloadQueue.h"
#include "client/common/update/RetryBackoff.h"
#include "client/common/update/ServerManifestFetch.h"

namespace eng {
class Text;
}
class FileDownloader;

namespace repair {
inline constexpr std::string_view CLEANING = "清理本地缓存文件";
inline constexpr std::string_view FETCHING = "获取服务器版本";
inline constexpr std::string_view DOWNLOADING = "正在下载：";
inline constexpr std::string_view FILE_FAILED = "修复失败!";
inline constexpr std::string_view NOTHING_TO_REPAIR = "最新版本无需修复";
inline constexpr std::string_view TEST_PACKAGE = "测试包无法修复游戏";
inline constexpr std::string_view DONE = "游戏修复成功!\n(游戏即将关闭,请手动重启游戏)";
}  // namespace repair

class RepairLayer : public WaitBaseLayer {
    HALL_VIEW_LAYOUT(RepairLayer, "common/layer/RepairLayer", "common/layer/DownGameLayer")

public:
    void initUi(const eng::Value& info) override;
    void doEnter() override;
    std::int64_t nowTime() const { return _nowTime; }

protected:
    std::string timelineFile() const override { return std::string(RESOURCE_FILENAME); }

private:
    void showText(const std::string& text);
    void onManifest(Manifest server);
    void onFileFailed(const DownloadEntry& entry);
    void onEnd();

    struct {
        eng::Text* txt_msg = nullptr;
    } _n;
    std::int64_t _nowTime = 0;
    std::string _updateUrl;
    DownloadQueue _updateList;
    std::string _serverVersionData;
    ServerManifestFetch _manifestFetch;
    RetryBackoff _fileBackoff;
    std::shared_ptr<FileDownloader> _downloader;
};
