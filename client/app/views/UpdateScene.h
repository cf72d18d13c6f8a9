#pragma once
// The first scene. It finds an object-storage host and a hall host, checks for maintenance
// and for a newer installation package, brings the files up to date from the server's
// manifest, and then loads the configuration and the managers, points the address templates
// at the hosts it found and opens the preloader, which enters the login scene. The desktop
// build skips the version checks and the download (steps 5 to 8).
//
// Steps that the road repeats until they succeed wait before each retry (RetryBackoff: 0.5 s,
// doubling to 30 s). The hall host loop (list, maintenance, probes) counts as one: only a hall
// host that answers starts its wait again from 0.5 s.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "client/common/update/DownloadQueue.h"
#include "client/common/update/RetryBackoff.h"
#include "client/common/update/ServerManifestFetch.h"
#include "client/common/update/UpdateFiles.h"
#include "client/packages/mvc/ViewBase.h"
#include "engine/platform/HttpClient.h"

namespace eng {
class LoadingBar;
class ScrollView;
class Text;
}  // namespace eng

class FileDownloader;

namespace updatescene {

using UrlTable = std::map<std::string, std::string>;

// The globals the scene sets when it is made: the host lists of the build's settings and the
// index of the host that won each race (none until then; the pack download reads the first).
struct DomainNames {
    std::vector<std::string> OSS_DOMAIN_NAME;
    std::optional<std::size_t> OSS_DOMAIN_NAME_IDX;
    std::vector<std::string> GAME_DOMAIN_NAME;
    std::optional<std::size_t> GAME_DOMAIN_NAME_IDX;
};
DomainNames& domainNames();

// `_config` of the scene: android_url, ios_url and hall_list_url, formatted in place with the
// winning object-storage host; the repair layer reads the same table.
UrlTable& updateConfig();
UrlTable freshConfig(std::string_view extension);
// The Android root on Android, the iOS root on every other platform.
std::string updateRootOf(const UrlTable& config);

// The maintenance panel's three texts.
struct MaintenanceTexts {
    std::string content;  // updateMsg, or "更新内容"
    std::string current;  // "当前版本号：v.<big>.<small>"
    std::string update;   // "更新版本号：v.<big>.<updateVersion or small + 1>"
};
MaintenanceTexts maintenanceTexts(const FullUpdateState& state, int bigVersion);

// The hall-host probe on a host ("name" or "name:port").
std::string probeUrl(std::string_view host);

// What step 9 loads, in this order, so that the copies of the writable folder are the ones used.
inline constexpr std::array<std::string_view, 10> MODULE_ORDER = {"app/models/gameConfig",
                                                                  "app/models/CreateRoomConfig",
                                                                  "cmd.CMD",
                                                                  "rcs.Utils",
                                                                  "app.manager.DataManager",
                                                                  "app.manager.UiManager",
                                                                  "app.manager.SoundManager",
                                                                  "app.manager.YimManager",
                                                                  "app/models/UtilsCall",
                                                                  "app.manager.GameManager"};

inline constexpr std::string_view HALL_LIST_FAILED = "获取动态大厅地址列表失败";
inline constexpr std::string_view UPDATE_STATE_FAILED = "更新信息读取失败!";
inline constexpr std::string_view BIG_VERSION_FAILED = "大版本信息读取失败!";
inline constexpr std::string_view COMPARING = "正在对比版本信息...";
inline constexpr std::string_view UPDATING = "正在更新：";
inline constexpr std::string_view FILE_FAILED = "下载失败!";
inline constexpr std::string_view UPDATE_DONE = "更新完成。";
inline constexpr std::string_view LOADING = "资源加载中...";
inline constexpr std::string_view TEST_PACKAGE_LOG = "----  判断为测试包 不执行更新流程 无 version_list ----";
inline constexpr double PROBE_TIMEOUT = 5;

}  // namespace updatescene

class UpdateScene : public ViewBase {
    HALL_VIEW_LAYOUT(UpdateScene, "app.views.UpdateScene", "platfrom/scene/LoadScene")

public:
    // Every "DOMAIN_NAME" in every value of the table replaced by the host, in place.
    static void formatDomainNameUrl(updatescene::UrlTable& table, std::string_view host);

    // The host race: the template with each host in it, all asked at once. The first reply that
    // succeeded and passes `valid` wins (onSuccess with its host's index, once); later replies
    // are ignored. When every host has failed, onAllFailed.
    using Validity = std::function<bool(const std::string& body)>;
    void getAvailableDomainName(const std::string& templateUrl, const std::vector<std::string>& hosts, Validity valid,
                                std::function<void(std::size_t index)> onSuccess, std::function<void()> onAllFailed,
                                std::size_t maxBodyBytes);
    // The status line (and the log).
    void tipsErrorMsg(const std::string& text);
    // One GET whose reply is a text: ok for status 200 to 206, fail otherwise (a reply over
    // its byte limit too). Kept in _xhr.
    void sendHpptRequest(const std::string& url, std::function<void(const std::string& body)> ok,
                         std::function<void()> fail, std::size_t maxBodyBytes);
    // Step 9: the modules, the game-domain race, the placeholders, the preloader.
    void updateFinish();

    const std::string& successUrl() const { return _successUrl; }
    const std::vector<std::string>& hallUrlList() const { return _hallUrlList; }
    const std::string& updateUrl() const { return _updateUrl; }

protected:
    void onCreate(const eng::Value& info) override;
    void onEnter() override;

private:
    void initDomainName();
    void initGameUrl();
    void checkServerUpdating();
    void findSuccessUrl();
    void checkBigVersion();
    void updateVision();
    void getServerVersion();
    void countDownLoads(const Manifest& local, const Manifest& server);
    void onDownloadFailed(const DownloadEntry& entry);
    void onDownloadEnd();
    void setUpdateContent(const std::string& text);
    void fetchUpdateState(std::function<void(UpdateScene&, const FullUpdateState&)> ok, std::function<void()> fail);
    void loadModules();
    void showLoadLayer();

    struct {
        eng::Text* txt_msg = nullptr;
        eng::LoadingBar* LoadingBar_1 = nullptr;
        eng::Node* layer_update_tip = nullptr;
        eng::ScrollView* scroll_txt = nullptr;
        eng::Text* txt_version_current = nullptr;
        eng::Text* txt_version_update = nullptr;
    } _n;

    std::string _updateUrl;
    std::vector<std::string> _hallUrlList;
    std::string _successUrl;
    DownloadQueue _updateList;
    std::int64_t _allSize = 0;
    std::int64_t _curSize = 0;
    std::string _serverVersionData;
    eng::HttpRequestId _xhr = 0;

    std::shared_ptr<FileDownloader> _downloader;
    ServerManifestFetch _manifestFetch;
    RetryBackoff _ossBackoff;   // step 1
    RetryBackoff _hallBackoff;  // steps 2 to 4
    RetryBackoff _bigBackoff;   // step 5
    std::mt19937 _random{std::random_device{}()};
};
