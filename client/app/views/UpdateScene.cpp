/*
 * Runs the start-up road as a chain of asynchronous steps: onCreate resets the shared tables and
 * binds the nodes, onEnter starts step 1, and from there the callbacks of one step start the next.
 * Step 1 turns the address templates into real addresses, which the later steps extend with file
 * names. The road ends in showLoadLayer, in the notice after a download, or at a stop for
 * maintenance, a newer package or a failed file. The host names and the address table live in
 * function-local statics and outlast the scene; the remaining progress is kept in members.
 */
#include "client/app/views/UpdateScene.h"

#include <algorithm>

#include "client/app/manager/DataManager.h"
#include "client/app/manager/GameManager.h"
#include "client/app/manager/SoundManager.h"
#include "client/app/manager/UiManager.h"
#include "client/app/manager/YimManager.h"
#include "client/app/models/CreateRoomConfig.h"
#include "client/app/models/UtilsCall.h"
#include "client/app/models/gameConfig.h"
#include "client/base/HttpLimits.h"
#include "client/base/WeakCall.h"
#include "client/common/update/FileDownloader.h"
#include "client/common/update/LocalManifest.h"
#include "client/config.h"
#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/ValueReader.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/Sequence.h"
#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Json.h"
#include "engine/platform/Platform.h"
#include "engine/platform/SystemShell.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Label.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

HALL_REGISTER_VIEW(UpdateScene);

namespace updatescene {

DomainNames& domainNames() {
    static DomainNames names;
    return names;
}

UrlTable& updateConfig() {
    static UrlTable table;
    return table;
}

// The host part of each value is still the placeholder, so the table is a set of templates until
// formatDomainNameUrl has run. The two roots end in a slash because file names are appended to
// them directly; hall_list_url is already a whole file address.
UrlTable freshConfig(std::string_view extension) {
    const std::string host = "http://" + std::string(gameConfig::DOMAIN_NAME);
    return {{"android_url", host + "/qorlv/v2/android/"},
            {"ios_url", host + "/qorlv/v2/ios/"},
            {"hall_list_url", host + "/qorlv/v2/" + std::string(UpdateFiles::HALL_URL_LIST) + std::string(extension)}};
}

std::string updateRootOf(const UrlTable& config) {
    auto it = config.find(eng::Platform::isAndroid() ? "android_url" : "ios_url");
    return it == config.end() ? std::string() : it->second;
}

MaintenanceTexts maintenanceTexts(const FullUpdateState& state, int bigVersion) {
    const std::string big = std::to_string(bigVersion);
    // With big version 3, small version 41 and no updateVersion in the reply, the panel shows
    // v.3.41 as current and v.3.42 as the update. An updateVersion in the reply is shown as it is,
    // even if it is not the next number.
    const std::int64_t next = state.updateVersion ? *state.updateVersion : state.smallVersion + 1;
    return {state.updateMsg.value_or("更新内容"), "当前版本号：v." + big + "." + std::to_string(state.smallVersion),
            "更新版本号：v." + big + "." + std::to_string(next)};
}

std::string probeUrl(std::string_view host) {
    return "http://" + std::string(host) + "/mirelan/i/appinterface/user-login?type=4";
}

}  // namespace updatescene

namespace {

namespace us = updatescene;

// Marks the timeout action of the running hall-host probe, so that a reply or the move to the next
// host can find it and stop it.
constexpr int kProbeTimeoutTag = 0x5052;

// Limits the value before narrowing it: 3000000000 becomes 2147483647 here, where a bare cast
// would not keep it at the top of the range.
int clampToInt(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

// The replacement uses up the placeholder: once a real host is in the table, a second call with
// another host finds nothing to replace. A change of host therefore has to begin with a new table
// from freshConfig.
void UpdateScene::formatDomainNameUrl(us::UrlTable& table, std::string_view host) {
    for (auto& [key, value] : table) value = gameConfig::replaceAll(value, gameConfig::DOMAIN_NAME, host);
}

void UpdateScene::onCreate(const eng::Value&) {
    auto& names = us::domainNames();
    names.OSS_DOMAIN_NAME = config::settings().ossDomainNames;
    names.GAME_DOMAIN_NAME = config::settings().gameDomainNames;
    // These globals may still hold the results of an earlier scene. The indexes are cleared so
    // that no old winner passes for a current one, and the table below is built anew because its
    // placeholders may already have been replaced.
    names.OSS_DOMAIN_NAME_IDX.reset();
    names.GAME_DOMAIN_NAME_IDX.reset();
    us::updateConfig() = us::freshConfig(config::settings().serverFileExtension);
    UiManager::Instance().MATCH = true;

    eng::Node* root = getResourceNode();
    _n.txt_msg = bind<eng::Text>(root, "txt_msg");
    _n.LoadingBar_1 = bind<eng::LoadingBar>(root, "LoadingBar_1");
    _n.layer_update_tip = bind(root, "layer_update_tip");
    // The scroll area and both version texts are looked up inside layer_update_tip, so it is bound
    // before them, and showing or hiding that one node is enough for the whole panel.
    _n.scroll_txt = bind<eng::ScrollView>(_n.layer_update_tip, "scroll_txt");
    _n.txt_version_current = bind<eng::Text>(_n.layer_update_tip, "txt_version_current");
    _n.txt_version_update = bind<eng::Text>(_n.layer_update_tip, "txt_version_update");
}

void UpdateScene::onEnter() {
    ViewBase::onEnter();
    initDomainName();
}

// Despite the name, ordinary progress such as the comparing and loading texts passes through here
// too, which is why it logs at info level. Without a bound txt_msg the text still reaches the log.
void UpdateScene::tipsErrorMsg(const std::string& text) {
    eng::log::info("UpdateScene: " + text);
    if (_n.txt_msg) _n.txt_msg->setString(text);
}

void UpdateScene::sendHpptRequest(const std::string& url, std::function<void(const std::string& body)> ok,
                                  std::function<void()> fail, std::size_t maxBodyBytes) {
    // Each call overwrites _xhr, so only the latest request can be cancelled through it. That is
    // enough because the steps using this method follow one another; the requests of the host race
    // are not recorded here.
    _xhr = eng::HttpClient::instance().get(
        url,
        weakCall(this,
                 [ok = std::move(ok), fail = std::move(fail)](UpdateScene&, const eng::HttpResponse& r) {
                     if (r.succeeded()) {
                         if (ok) ok(r.body);
                     } else if (fail) {
                         fail();
                     }
                 }),
        weak_from_this(), httpLimits::upTo(maxBodyBytes));
}

void UpdateScene::getAvailableDomainName(const std::string& templateUrl, const std::vector<std::string>& hosts,
                                         Validity valid, std::function<void(std::size_t)> onSuccess,
                                         std::function<void()> onAllFailed, std::size_t maxBodyBytes) {
    struct Race {
        bool won = false;
        std::size_t failures = 0;
        std::size_t hosts = 0;
        Validity valid;
        std::function<void(std::size_t)> onSuccess;
        std::function<void()> onAllFailed;
    };
    // The replies arrive after this method has returned, so the counters and callbacks sit in one
    // shared object that every request's callback keeps alive.
    auto race = std::make_shared<Race>(
        Race{false, 0, hosts.size(), std::move(valid), std::move(onSuccess), std::move(onAllFailed)});
    // With no host there is no reply that could bring the failure count up to the total, so the
    // failure is reported at once, before this call returns.
    if (hosts.empty()) {
        if (race->onAllFailed) race->onAllFailed();
        return;
    }
    // Counts both failed requests and replies that `valid` turns down. With three hosts, the third
    // failure calls onAllFailed; if two fail and the third wins, the count stays at 2 and
    // onAllFailed is not called.
    auto failed = [race] {
        if (race->won) return;
        if (++race->failures == race->hosts && race->onAllFailed) race->onAllFailed();
    };
    for (std::size_t i = 0; i < hosts.size(); ++i) {
        const std::string url = gameConfig::replaceAll(templateUrl, gameConfig::DOMAIN_NAME, hosts[i]);
        eng::HttpClient::instance().get(
            url,
            [race, i, failed](const eng::HttpResponse& r) {
                // The losing requests are not cancelled, so their replies still come in after the
                // race is decided and are dropped here.
                if (race->won) return;
                if (!r.succeeded() || (race->valid && !race->valid(r.body))) {
                    failed();
                    return;
                }
                // Set before onSuccess runs, so that whatever onSuccess sets off already finds the
                // race decided.
                race->won = true;
                if (race->onSuccess) race->onSuccess(i);
            },
            weak_from_this(), httpLimits::upTo(maxBodyBytes));
    }
}

// Step 1: the object-storage host that serves a readable hall host list.
void UpdateScene::initDomainName() {
    auto& names = us::domainNames();
    // The template still has its placeholder on every retry, because the table is formatted only
    // after a host has won. Each new attempt can therefore race all the hosts again.
    getAvailableDomainName(
        us::updateConfig()["hall_list_url"], names.OSS_DOMAIN_NAME,
        [](const std::string& body) { return static_cast<bool>(UpdateFiles::readHallUrlList(body)); },
        weakCall(this,
                 [](UpdateScene& self, std::size_t index) {
                     auto& n = us::domainNames();
                     n.OSS_DOMAIN_NAME_IDX = index;
                     self._ossBackoff.succeeded();
                     formatDomainNameUrl(us::updateConfig(), n.OSS_DOMAIN_NAME[index]);
                     // Has to follow the formatting: read earlier, the root would still contain
                     // the placeholder, and the state, manifest and file addresses are all built
                     // on it.
                     self._updateUrl = us::updateRootOf(us::updateConfig());
                     self.initGameUrl();
                 }),
        weakCall(this,
                 [](UpdateScene& self) {
                     self.tipsErrorMsg(std::string(us::HALL_LIST_FAILED));
                     self._ossBackoff.retryLater(&self, weakCall(&self, &UpdateScene::initDomainName));
                 }),
        httpLimits::HALL_URL_LIST);
}

// Step 2: the hall host list.
void UpdateScene::initGameUrl() {
    // One handler serves both a failed request and a list that does not read. It is copied into
    // the success callback and also passed as the failure callback, so both cases show the same
    // text and share one wait.
    auto retry = weakCall(this, [](UpdateScene& self) {
        self.tipsErrorMsg(std::string(us::HALL_LIST_FAILED));
        self._hallBackoff.retryLater(&self, weakCall(&self, &UpdateScene::initGameUrl));
    });
    // The race only tested the list and dropped its text, so it is fetched again here, now from
    // the winning host. findSuccessUrl also leads back to this step when it has no hosts left,
    // which refills the list.
    sendHpptRequest(us::updateConfig()["hall_list_url"],
                    weakCall(this,
                             [retry](UpdateScene& self, const std::string& body) {
                                 auto list = UpdateFiles::readHallUrlList(body);
                                 if (!list) {
                                     eng::log::warn(list.error);
                                     retry();
                                     return;
                                 }
                                 self._hallUrlList = std::move(*list.value);
                                 self.checkServerUpdating();
                             }),
                    retry, httpLimits::HALL_URL_LIST);
}

// The update state as steps 3 and 5 read it: a reply that does not read is a failure too.
void UpdateScene::fetchUpdateState(std::function<void(UpdateScene&, const FullUpdateState&)> ok,
                                   std::function<void()> fail) {
    // `fail` is copied into the callback instead of moved, because it is needed a second time
    // below as the handler for a failed request.
    sendHpptRequest(_updateUrl + std::string(UpdateFiles::IS_FULL_UPDATE) + config::settings().serverFileExtension,
                    weakCall(this,
                             [ok = std::move(ok), fail](UpdateScene& self, const std::string& body) {
                                 auto state = UpdateFiles::readIsFullUpdate(body);
                                 if (!state) {
                                     eng::log::warn(state.error);
                                     fail();
                                     return;
                                 }
                                 // The small version from the server is stored on every reply that
                                 // reads, before `ok` runs, so the caller's next step already sees
                                 // it. After a failure the earlier setting stays.
                                 config::setGameSmallVision(clampToInt(state.value->smallVersion));
                                 ok(self, *state.value);
                             }),
                    fail, httpLimits::IS_FULL_UPDATE);
}

// Step 3: maintenance.
void UpdateScene::checkServerUpdating() {
    fetchUpdateState(
        [](UpdateScene& self, const FullUpdateState& state) {
            if (!state.isUpdating) {
                if (self._n.layer_update_tip) self._n.layer_update_tip->setVisible(false);
                self.findSuccessUrl();
                return;
            }
            // The road stops here: nothing on the panel starts it again.
            const auto texts = us::maintenanceTexts(state, config::GAME_BIG_VISION);
            if (self._n.layer_update_tip) self._n.layer_update_tip->setVisible(true);
            self.setUpdateContent(texts.content);
            if (self._n.txt_version_current) self._n.txt_version_current->setString(texts.current);
            if (self._n.txt_version_update) self._n.txt_version_update->setString(texts.update);
        },
        weakCall(this, [](UpdateScene& self) {
            // A state that cannot be read does not hold the road up here: the message is shown and
            // the probing of hosts begins, just as when no maintenance is announced. Step 5 reads
            // the same file again, and there a failure waits and retries.
            self.tipsErrorMsg(std::string(us::UPDATE_STATE_FAILED));
            self.findSuccessUrl();
        }));
}

// Step 4: one hall host at a time, picked at random, each given 5 s.
void UpdateScene::findSuccessUrl() {
    if (_hallUrlList.empty()) {
        // The list is used up (or was empty): fetch it and the maintenance state again.
        _hallBackoff.retryLater(this, weakCall(this, &UpdateScene::initGameUrl));
        return;
    }
    // Both bounds of the distribution are inclusive, hence size - 1: three hosts give 0, 1 or 2.
    // The empty check above has to come first, since 0 - 1 would wrap around to a huge index.
    std::uniform_int_distribution<std::size_t> pick(0, _hallUrlList.size() - 1);
    const auto at = _hallUrlList.begin() + static_cast<std::ptrdiff_t>(pick(_random));
    // Copied before the erase, which destroys the element. Taking the host out of the list means
    // each entry is probed at most once per fetched list, so the chain of failures comes to an
    // end.
    const std::string host = *at;
    _hallUrlList.erase(at);

    // Shared by a failed reply and by the timeout, whichever comes first. It clears away both the
    // request and the timer of this probe before starting another, so two probes never compete for
    // _successUrl.
    auto next = [](UpdateScene& self) {
        // Detach the pending probe so that its reply, if it ever comes, is ignored.
        eng::HttpClient::instance().cancel(self._xhr);
        // After a failed reply the timer is still running; left alone, it would fire during a
        // later probe and cut that one short.
        self.stopActionByTag(kProbeTimeoutTag);
        self.findSuccessUrl();
    };
    // The status of the reply decides; its body is not looked at.
    sendHpptRequest(us::probeUrl(host),
                    weakCall(this,
                             [host](UpdateScene& self, const std::string&) {
                                 // Without this stop the timer would still fire, cancel whatever
                                 // request _xhr holds by then, possibly that of step 5, and go on
                                 // to another host although this one has been chosen.
                                 self.stopActionByTag(kProbeTimeoutTag);
                                 self._successUrl = host;
                                 self._hallBackoff.succeeded();
                                 self.checkBigVersion();
                             }),
                    weakCall(this, next), httpLimits::JSON_REPLY);
    auto timeout = eng::Sequence::create(eng::DelayTime::create(static_cast<float>(us::PROBE_TIMEOUT)),
                                         eng::CallFunc::create(weakCall(this, next)));
    timeout->setTag(kProbeTimeoutTag);
    runAction(timeout);
}

// Step 5: a newer installation package sends the player to its page.
void UpdateScene::checkBigVersion() {
    if (eng::Platform::isDesktop()) {
        updateFinish();
        return;
    }
    fetchUpdateState(
        [](UpdateScene& self, const FullUpdateState& state) {
            self._bigBackoff.succeeded();
            // Only a strictly greater number counts: with version 3 installed, a reply of 3 goes
            // on to the manifest, while 4 opens the download page. After that neither updateVision
            // nor updateFinish is called, so the scene goes no further.
            if (state.bigVersion > config::GAME_BIG_VISION) {
                eng::SystemShell::instance().openUrl(state.downUrl + "?type=1");
                return;
            }
            self.updateVision();
        },
        weakCall(this, [](UpdateScene& self) {
            self.tipsErrorMsg(std::string(us::BIG_VERSION_FAILED));
            self._bigBackoff.retryLater(&self, weakCall(&self, &UpdateScene::checkBigVersion));
        }));
}

// Step 6: the local manifest; without one the installation is a test package.
void UpdateScene::updateVision() {
    tipsErrorMsg(std::string(us::COMPARING));
    if (!LocalManifest::get(eng::FileUtils::instance(), config::settings().serverFileExtension)) {
        eng::log::info(std::string(us::TEST_PACKAGE_LOG));
        updateFinish();
        return;
    }
    getServerVersion();
}

// Step 7: the server manifest.
void UpdateScene::getServerVersion() {
    ServerManifestFetch::Hooks hooks;
    hooks.showFailure = weakCall(this, &UpdateScene::tipsErrorMsg);
    hooks.onManifest = weakCall(this, [](UpdateScene& self, Manifest server) {
        // The text is kept because onDownloadEnd writes it out as the new local manifest, long
        // after this parsed copy is gone.
        self._serverVersionData = server.text;
        // Asked for again instead of carrying the pointer over from updateVision, so no pointer
        // has to stay valid while the request is under way. The null check is repeated for the
        // same reason.
        const Manifest* local = LocalManifest::get(eng::FileUtils::instance(), config::settings().serverFileExtension);
        if (!local) {
            self.updateFinish();
            return;
        }
        self.countDownLoads(*local, server);
    });
    _manifestFetch.start(this,
                         _updateUrl + std::string(UpdateFiles::VERSION_LIST) + config::settings().serverFileExtension,
                         std::move(hooks));
}

// Step 8: compare and download.
void UpdateScene::countDownLoads(const Manifest& local, const Manifest& server) {
    // The list of installed packs goes into the comparison along with the two manifests, so it is
    // read from the user settings just before the queue is built.
    const auto installed = GameManager::installedPacks(eng::UserDefault::instance().getStringForKey("strUpdateList"));
    const DownloadPlace place{_updateUrl, eng::FileUtils::instance().writablePath(), ""};
    _updateList = DownloadQueueBuilder::compareManifests(local, server, installed, place);
    // With nothing to fetch, the road goes straight on to step 9 in the same run. The local
    // manifest is not rewritten in this case, and the notice that ends the app is not shown.
    if (_updateList.empty()) {
        updateFinish();
        return;
    }
    eng::log::info("UpdateScene: " + std::to_string(_updateList.size()) + " files to update");
    FileDownloader::Member member;
    member.prefix = std::string(us::UPDATING);
    member.onProgress = weakCall(this, [](UpdateScene& self, const std::string& text, int percent) {
        if (self._n.LoadingBar_1) self._n.LoadingBar_1->setPercent(static_cast<float>(percent));
        // Written directly, not through tipsErrorMsg, which would add a log line for every
        // progress report.
        if (self._n.txt_msg) self._n.txt_msg->setString(text);
    });
    member.onFailure = weakCall(this, [](UpdateScene& self, const DownloadEntry& entry, FileDownloader::Failure,
                                         const std::string&) { self.onDownloadFailed(entry); });
    member.onEnd = weakCall(this, &UpdateScene::onDownloadEnd);
    member.owner = weak_from_this();
    // Held in a member so that it outlives this call and onDownloadEnd can still read the sizes
    // from it. It gets the same writable root that the queue was built with.
    _downloader = FileDownloader::create(eng::HttpClient::instance(), place.writableRoot, std::move(member));
    _downloader->downLoadFile(_updateList);
}

void UpdateScene::onDownloadFailed(const DownloadEntry& entry) {
    // The road stops at the first failed file; no manifest copy is written, so the next start
    // queues the same files again.
    tipsErrorMsg(entry.path + std::string(us::FILE_FAILED));
}

void UpdateScene::onDownloadEnd() {
    _allSize = _downloader->totalSize();
    _curSize = _downloader->doneSize();
    // The commit point: every file is on the disk; from now on the installation claims them.
    auto written = LocalManifest::writeCopy(eng::FileUtils::instance(), config::settings().serverFileExtension,
                                            _serverVersionData);
    // If the copy cannot be written, the installation does not claim the new files: the bar is not
    // set to full, no completion text appears and the notice is not opened.
    if (!written) {
        tipsErrorMsg(LocalManifest::relativePath(config::settings().serverFileExtension) + "文件写入失败");
        return;
    }
    if (_n.LoadingBar_1) _n.LoadingBar_1->setPercent(100);
    tipsErrorMsg(std::string(us::UPDATE_DONE));
    // This path does not call updateFinish; it ends with the notice. Without an app the empty
    // ViewResult has no view, so that case ends in the error log below, as a failed creation does.
    auto made = getApp() ? getApp()->createView("UpdateNoticeLayer") : ViewResult{};
    if (made.view) {
        addChild(made.view, UiManager::SCENE_LAYER::ALERT_UI);
    } else {
        eng::log::error("UpdateScene: the update notice could not be shown: " + made.error);
    }
}

void UpdateScene::setUpdateContent(const std::string& text) {
    if (!_n.scroll_txt) return;
    auto* inner = _n.scroll_txt->getInnerContainer();
    // The new label takes the place of the panel's previous one, in its colour.
    std::optional<eng::Color3B> colour;
    // The loop leaves the colour of the last child, or none if the container is empty. It has to
    // run before removeAllChildren takes those labels away.
    for (const auto& child : inner->getChildren()) colour = child->getColor();
    inner->removeAllChildren();
    const eng::Size view = _n.scroll_txt->getContentSize();
    auto label = eng::Label::createWithTTF(text, "font/ccyt.TTF", 24, eng::Size{view.width, 0},
                                           eng::TextHAlignment::Left, eng::TextVAlignment::Top);
    if (colour) label->setColor(*colour);
    label->setName("txt_notice");
    const float height = label->getContentSize().height;
    // The container is never lower than the visible area. With an area 300 high, a text of 200
    // gives 300 and no scrolling, while a text of 500 gives 500 and vertical scrolling. The label
    // hangs from its top left corner at that height, so the text begins at the top in both cases.
    const float innerHeight = std::max(height, view.height);
    _n.scroll_txt->setInnerContainerSize({view.width, innerHeight});
    label->setAnchorPoint({0, 1});
    label->setPosition({0, innerHeight});
    _n.scroll_txt->addChild(label);
    _n.scroll_txt->setScrollBarEnabled(false);
    // A text shorter than the area stands at its top and does not scroll.
    _n.scroll_txt->setDirection(height > view.height ? eng::ScrollView::Direction::VERTICAL
                                                     : eng::ScrollView::Direction::NONE);
    _n.scroll_txt->jumpToTop();
}

void UpdateScene::loadModules() {
    // Takes the names strictly in MODULE_ORDER. The results of the Instance() calls are dropped;
    // they are made for what they set off. The names cmd.CMD and rcs.Utils have no branch and are
    // only logged.
    for (auto module : us::MODULE_ORDER) {
        eng::log::info("UpdateScene: load " + std::string(module));
        if (module == "app/models/gameConfig") {
            const auto& extra = config::settings().extra;
            auto it = extra.find("gameConfig");
            // Settings without a gameConfig entry reload the configuration with an empty object.
            gameConfig::reloadGameConfig(it == extra.end() ? eng::Value::object() : *it);
        } else if (module == "app/models/CreateRoomConfig") {
            CreateRoomConfig::Instance();
        } else if (module == "app.manager.DataManager") {
            DataManager::Instance();
        } else if (module == "app.manager.UiManager") {
            UiManager::Instance().initManager();
        } else if (module == "app.manager.SoundManager") {
            SoundManager::Instance();
        } else if (module == "app.manager.YimManager") {
            YimManager::Instance();
        } else if (module == "app/models/UtilsCall") {
            UtilsCall::Instance();
        } else if (module == "app.manager.GameManager") {
            GameManager::Instance();
        }
    }
}

void UpdateScene::updateFinish() {
    // Comes first because it reloads gameConfig, and the race below takes its url_test template
    // from there.
    loadModules();
    auto& names = us::domainNames();
    auto& config = gameConfig::gameConfig();
    getAvailableDomainName(
        config.url["url_test"], names.GAME_DOMAIN_NAME,
        [](const std::string& body) {
            // A successful status is not enough to win: the body has to be a JSON object with a
            // "content" key. An HTML page or a JSON array sent with status 200 counts as a failure
            // of that host.
            auto v = eng::json::parse(body);
            return v && v->is_object() && v->contains("content");
        },
        weakCall(this,
                 [](UpdateScene& self, std::size_t index) {
                     auto& n = us::domainNames();
                     n.GAME_DOMAIN_NAME_IDX = index;
                     gameConfig::gameConfig().formatDomainName(n.GAME_DOMAIN_NAME[index]);
                     self.showLoadLayer();
                 }),
        weakCall(this,
                 [](UpdateScene& self) {
                     // Losing this race does not stop the start: the index stays unset and the
                     // preloader opens all the same, with no retry.
                     eng::log::warn("warnning game domain name test fail");
                     self.showLoadLayer();
                 }),
        httpLimits::JSON_REPLY);
}

void UpdateScene::showLoadLayer() {
    auto& config = gameConfig::gameConfig();
    // Within the scene, updateFinish is reached only after a probe has succeeded, so _successUrl
    // is set by now. The hall host goes into the configuration before the calls below, so
    // startLoader() is read from the completed one.
    config.formatStrIp(_successUrl);
    UtilsCall::Instance().initUtilsCall();
    GameManager::Instance().initManager();
    UiManager::Instance().setApp(getApp());
    UiManager::Instance().openWindow("common/layer/LoadLayer", {{"loadConfig", config.startLoader()}});
    tipsErrorMsg(std::string(us::LOADING));
}
