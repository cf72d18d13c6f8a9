/*
 * Downloads a game's pack in one pass: initUi works out the pack and the download root, doEnter
 * fetches the server's version list, and onManifest turns that list into a queue for the
 * downloader. Progress and failures come back as texts on the layer. Only when the queue has ended
 * does downGameFinish record the packs, announce the game and close, so a broken download leaves
 * no record.
 */
#include "client/common/layer/DownGameLayer.h"

#include "client/app/manager/GameManager.h"
#include "client/app/manager/UiManager.h"
#include "client/app/views/UpdateScene.h"
#include "client/base/WeakCall.h"
#include "client/cmd/CMD.h"
#include "client/common/update/FileDownloader.h"
#include "client/config.h"
#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/Utils.h"
#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Json.h"
#include "engine/platform/Platform.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/Text.h"

HALL_REGISTER_VIEW(DownGameLayer);

namespace downgame {

std::string appendPacks(std::string_view stored, const std::vector<std::string>& packs) {
    auto list = eng::json::parse(stored);
    // Stored ["a"] with pack b gives ["a","b"]; text that does not parse gives just ["b"]. Names
    // already in the list are added again, not merged.
    eng::Value out = list && list->is_array() ? *list : eng::Value::array();
    for (const auto& p : packs) out.push_back(p);
    return eng::json::dump(out);
}

std::string updateRoot() {
    auto& names = updatescene::domainNames();
    updatescene::UrlTable roots = updatescene::freshConfig(config::settings().serverFileExtension);
    // The index is empty until a host has been chosen, and it is checked against the list before
    // use. Otherwise the addresses keep their unfilled host and only a warning is logged.
    if (names.OSS_DOMAIN_NAME_IDX && *names.OSS_DOMAIN_NAME_IDX < names.OSS_DOMAIN_NAME.size())
        UpdateScene::formatDomainNameUrl(roots, names.OSS_DOMAIN_NAME[*names.OSS_DOMAIN_NAME_IDX]);
    else eng::log::warn("DownGameLayer: no object-storage host was found at start-up");
    return updatescene::updateRootOf(roots);
}

}  // namespace downgame

void DownGameLayer::initUi(const eng::Value& info) {
    _n.txt_msg = bind<eng::Text>(getResourceNode(), "txt_msg");
    _gameId = info;
    // A game without a known pack gives an empty name, which onManifest leaves out of the queue.
    _downPackName = GameManager::Instance().getGameIdToPackage(info).value_or("");
    // Must be set before doEnter, which builds the version list's address from it.
    _updateUrl = downgame::updateRoot();
}

void DownGameLayer::doEnter() {
    ServerManifestFetch::Hooks hooks;
    // A failed fetch only changes the text; the layer stays open.
    hooks.showFailure = weakCall(this, [](DownGameLayer& self, const std::string& text) {
        if (self._n.txt_msg) self._n.txt_msg->setString(text);
    });
    hooks.onManifest = weakCall(this, [](DownGameLayer& self, Manifest server) { self.onManifest(server); });
    _manifestFetch.start(this,
                         _updateUrl + std::string(UpdateFiles::VERSION_LIST) + config::settings().serverFileExtension,
                         std::move(hooks));
}

void DownGameLayer::onManifest(const Manifest& server) {
    _arrExtendsPack = GameManager::Instance().getGameExtendsPack(_gameId);
    std::vector<std::string> packs = _arrExtendsPack;
    // The game's own pack goes in front of the shared ones.
    if (!_downPackName.empty()) packs.insert(packs.begin(), _downPackName);
    const DownloadPlace place{_updateUrl, eng::FileUtils::instance().writablePath(), ""};
    _updateList.clear();
    // Scripts and resources are separate tables of the version list; both add to the same queue,
    // scripts first.
    for (const char* kind : {"src", "res"})
        DownloadQueueBuilder::queuePackFiles(kind, server.table(kind), packs, place, _updateList);
    // An empty queue ends here without a record or a finish event, since downGameFinish is reached
    // only through the downloader.
    if (_updateList.empty()) {
        UiManager::Instance().showMsgTips(std::string(downgame::NOTHING_TO_GET));
        close();
        return;
    }
    FileDownloader::Member member;
    member.prefix = std::string(downgame::DOWNLOADING);
    member.onProgress = weakCall(this, [](DownGameLayer& self, const std::string& text, int) {
        if (self._n.txt_msg) self._n.txt_msg->setString(text);
    });
    member.onFailure = weakCall(
        this, [](DownGameLayer& self, const DownloadEntry& entry, FileDownloader::Failure, const std::string&) {
            // What was written stays, but the pack is not recorded: the next download fetches it all.
            if (self._n.txt_msg) self._n.txt_msg->setString(entry.path + "下载失败!");
            UiManager::Instance().showMsgTips(std::string(downgame::FAILED));
            self.close();
        });
    member.onEnd = weakCall(this, &DownGameLayer::downGameFinish);
    member.owner = weak_from_this();
    // Kept in a member so that the downloader lives on after this method returns.
    _downloader = FileDownloader::create(eng::HttpClient::instance(), place.writableRoot, std::move(member));
    _downloader->downLoadFile(_updateList);
}

void DownGameLayer::downGameFinish() {
    std::vector<std::string> packs = {_downPackName};
    packs.insert(packs.end(), _arrExtendsPack.begin(), _arrExtendsPack.end());
    auto& store = eng::UserDefault::instance();
    // Recorded before the event below, so its listeners already find the packs in the list.
    store.setStringForKey("strUpdateList", downgame::appendPacks(store.getStringForKey("strUpdateList"), packs));
    // A failed write to disk is logged only; the finish is still announced.
    if (auto flushed = store.flush(); !flushed) eng::log::warn("DownGameLayer: " + flushed.error);
    if (noticeState) UiManager::Instance().showMsgTips(std::string(downgame::DONE));
    // The event may close or replace this layer: keep it until the call is done.
    auto keep = shared_from_this();
    Utils::utils::sendCustomEvt(CMD::USER_DEFINE::DOWNLOAD_GAME_FINISH, _gameId);
    close();
}

void DownGameLayer::close() {
    // Removal may release the layer, and nothing after it touches a member.
    removeFromParent();
    UiManager::Instance().showDownGameLayer(false);
}
