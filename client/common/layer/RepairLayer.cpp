/*
 * Runs a repair as a chain of callbacks, each step starting the next. Entering wipes the local
 * copies and asks for the server's manifest, whose arrival builds the download queue, and the end
 * of that queue writes the manifest copy and shows the closing alert. The URL root and the time
 * stamp set in initUi go into the manifest request and the download place, so initUi has to run
 * before doEnter. The server's manifest text waits in the window from its arrival until the
 * downloads end.
 */
#include "client/common/layer/RepairLayer.h"

#include <chrono>

#include "client/app/manager/GameManager.h"
#include "client/app/manager/UiManager.h"
#include "client/app/views/UpdateScene.h"
#include "client/base/WeakCall.h"
#include "client/cmd/CMD.h"
#include "client/common/update/FileDownloader.h"
#include "client/common/update/LocalManifest.h"
#include "client/config.h"
#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/lfsEx.h"
#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/Text.h"

HALL_REGISTER_VIEW(RepairLayer);

void RepairLayer::initUi(const eng::Value&) {
    _n.txt_msg = bind<eng::Text>(getResourceNode(), "txt_msg");
    // Read once, so the manifest request and the file downloads of one repair carry the same "?t="
    // value.
    _nowTime =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    _updateUrl = updatescene::updateRootOf(updatescene::updateConfig());
}

void RepairLayer::showText(const std::string& text) {
    eng::log::info("RepairLayer: " + text);
    if (_n.txt_msg) _n.txt_msg->setString(text);
}

void RepairLayer::doEnter() {
    showText(std::string(repair::CLEANING));
    auto& files = eng::FileUtils::instance();
    const std::string& writable = files.writablePath();
    // With an empty root the two paths would become plain relative "res" and "src", so nothing is
    // deleted then.
    if (!writable.empty()) {
        lfsEx::remove(writable + "res");
        lfsEx::remove(writable + "src");
    }
    // The installed copy is the local manifest from now on.
    LocalManifest::drop();
    // Checked before any request: without a local manifest there is nothing to compare against, so
    // the window closes with a tip.
    if (!LocalManifest::get(files, config::settings().serverFileExtension)) {
        UiManager::Instance().showMsgTips(std::string(repair::TEST_PACKAGE));
        close();
        return;
    }
    ServerManifestFetch::Hooks hooks;
    hooks.beforeRequest = weakCall(this, [](RepairLayer& self) { self.showText(std::string(repair::FETCHING)); });
    hooks.showFailure = weakCall(this, &RepairLayer::showText);
    hooks.onManifest = weakCall(this, &RepairLayer::onManifest);
    _manifestFetch.start(this,
                         _updateUrl + std::string(UpdateFiles::VERSION_LIST) + config::settings().serverFileExtension +
                             "?t=" + std::to_string(_nowTime),
                         std::move(hooks));
}

void RepairLayer::onManifest(Manifest server) {
    // Kept back until onEnd: a copy written now would describe files that have not been downloaded
    // yet.
    _serverVersionData = server.text;
    // The manifest is looked up again here, and if there is none an empty one stands in for it in
    // the comparison.
    const Manifest* local = LocalManifest::get(eng::FileUtils::instance(), config::settings().serverFileExtension);
    const auto installed = GameManager::installedPacks(eng::UserDefault::instance().getStringForKey("strUpdateList"));
    const DownloadPlace place{_updateUrl, eng::FileUtils::instance().writablePath(), "?t=" + std::to_string(_nowTime)};
    _updateList = DownloadQueueBuilder::compareManifests(local ? *local : Manifest{}, server, installed, place);
    if (_updateList.empty()) {
        UiManager::Instance().showMsgTips(std::string(repair::NOTHING_TO_REPAIR));
        close();
        return;
    }
    FileDownloader::Member member;
    member.prefix = std::string(repair::DOWNLOADING);
    member.onProgress = weakCall(this, [](RepairLayer& self, const std::string& text, int) { self.showText(text); });
    member.onFailure = weakCall(this, [](RepairLayer& self, const DownloadEntry& entry, FileDownloader::Failure,
                                         const std::string&) { self.onFileFailed(entry); });
    member.onEnd = weakCall(this, &RepairLayer::onEnd);
    member.owner = weak_from_this();
    _downloader = FileDownloader::create(eng::HttpClient::instance(), place.writableRoot, std::move(member));
    _downloader->downLoadFile(_updateList);
}

// Runs only as the downloader's failure hook, so _downloader is set by the time the delayed retry
// uses it.
void RepairLayer::onFileFailed(const DownloadEntry& entry) {
    showText(entry.path + std::string(repair::FILE_FAILED));
    // The same file again, without end, but after the back-off wait rather than at once.
    _fileBackoff.retryLater(this, weakCall(this, [](RepairLayer& self) { self._downloader->retry(); }));
}

void RepairLayer::onEnd() {
    auto written = LocalManifest::writeCopy(eng::FileUtils::instance(), config::settings().serverFileExtension,
                                            _serverVersionData);
    // On a failed write the window stays open with the file's path in its text, and no restart is
    // asked for.
    if (!written) {
        showText(LocalManifest::relativePath(config::settings().serverFileExtension) + "文件写入失败");
        return;
    }
    const std::string exit(CMD::USER_DEFINE::EXIT_GAME);
    UiManager::Instance().showAlert(std::string(repair::DONE), exit, exit);
    close();
}
