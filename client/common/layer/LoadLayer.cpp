/*
 * Works through a resource list one item at a time and then enters a scene. starLoading stores the
 * list and starts a timer that calls loading; loading sets _isLoading and starts one item, and
 * itemDone advances _loadIndex and clears the flag so that the next tick goes on. Each branch of
 * startItem has to lead to itemDone, at once or from a completion, or the list stops at that item.
 * Once the index passes the count, the timer is removed and enterScene runs.
 */
#include "client/common/layer/LoadLayer.h"

#include "client/app/manager/DataManager.h"
#include "client/app/manager/UiManager.h"
#include "client/base/WeakCall.h"
#include "client/game/GameTools.h"
#include "client/packages/mvc/AppBase.h"
#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/ValueReader.h"
#include "engine/anim/ArmatureDataStore.h"
#include "engine/audio/AudioEngine.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/cache/TextureCache.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/platform/ProtoCodec.h"

HALL_REGISTER_VIEW(LoadLayer);

namespace loadlayer {

// No row is dropped, so the entry count equals the length of res_list; a missing field becomes an
// empty text.
ResList readResList(const eng::Value& resList) {
    ResList out;
    if (!resList.is_array()) return out;
    for (const auto& row : resList) {
        ResEntry e;
        e.type = values::asText(values::field(row, "type"), "");
        e.url = values::asText(values::field(row, "url"), "");
        e.plist = values::asText(values::field(row, "plist"), "");
        e.keyName = values::asText(values::field(row, "keyName"), "");
        out.push_back(std::move(e));
    }
    return out;
}

int percentOf(int index, int count) {
    if (count <= 0) return 0;
    // Adding count - 1 before the division rounds up: item 1 of 3 gives (100 + 2) / 3 = 34, item 3
    // of 3 gives 302 / 3 = 100. The product is made in long long so that a large index can't
    // overflow int.
    return static_cast<int>((static_cast<long long>(index) * 100 + count - 1) / count);
}

}  // namespace loadlayer

void LoadLayer::initUi(const eng::Value& info) {
    _enterParams = info;
    // Kept as eng::Value so that null can mean "not given", which enterScene tests.
    _socketId = values::field(info, "socketId");
    _socketType = values::field(info, "socketType");
}

void LoadLayer::doEnter() { starLoading(values::field(_enterParams, "loadConfig")); }

void LoadLayer::starLoading(const eng::Value& loadConfig) {
    _loadList = loadlayer::readResList(values::field(loadConfig, "res_list"));
    _enterScene = values::field(loadConfig, "scene");
    // The index counts from 1. With an empty list 1 is already above the count 0, so the first
    // tick goes straight to the scene.
    _loadIndex = 1;
    _loadAllCount = static_cast<int>(_loadList.size());
    _isLoading = false;
    auto& scheduler = eng::Director::instance().getScheduler();
    // A timer left from an earlier start is removed first, or two timers would drive the same
    // list.
    if (_updateTimer) scheduler.unschedule(_updateTimer);
    _updateTimer = scheduler.schedule(this, weakCall(this, &LoadLayer::loading), 0);
}

void LoadLayer::loading() {
    if (_isLoading) return;
    // Set before startItem, because sounds, music and schemas call itemDone inside it. Set
    // afterwards, the flag would stay true and block the list.
    _isLoading = true;
    if (_loadIndex > _loadAllCount) {
        eng::Director::instance().getScheduler().unschedule(_updateTimer);
        // 0 stands for "no timer", which starLoading checks before it unschedules.
        _updateTimer = 0;
        enterScene();
        return;
    }
    const ResEntry& item = _loadList[static_cast<std::size_t>(_loadIndex - 1)];
    eng::log::info("正在加载：" + item.url + "  " + std::to_string(loadlayer::percentOf(_loadIndex, _loadAllCount)));
    startItem(item);
}

void LoadLayer::startItem(const ResEntry& item) {
    // Asynchronous items finish in their completion whatever the outcome: a missing picture
    // is logged by the cache and the list goes on.
    auto done = weakCall(this, &LoadLayer::itemDone);
    if (item.type == "image") {
        eng::TextureCache::instance().addImageAsync(item.url, [done](std::shared_ptr<eng::Texture>) { done(); });
    } else if (item.type == "plist") {
        eng::TextureCache::instance().addImageAsync(
            item.url, [done, plist = item.plist](std::shared_ptr<eng::Texture> texture) {
                // Frames need their texture, so they are added only when it arrived; done() runs
                // in both cases.
                if (texture) eng::SpriteFrameCache::instance().addSpriteFramesWithFile(plist, texture);
                done();
            });
    } else if (item.type == "armatrue-xml") {
        // The completion holds a copy of the item, since the reference passed in belongs to
        // _loadList and may be gone by then.
        eng::TextureCache::instance().addImageAsync(item.url, [done, item](std::shared_ptr<eng::Texture>) {
            auto r = eng::ArmatureDataStore::instance().addArmatureFileInfo(item.url, item.plist, item.keyName);
            if (!r) eng::log::warn("armature " + item.keyName + ": " + r.error);
            done();
        });
    } else if (item.type == "armatrue-json") {
        // There is no picture to wait for here, so the work is put off to the next frame and
        // itemDone is called from there.
        eng::Director::instance().getScheduler().scheduleNextFrame(
            this, weakCall(this, [keyName = item.keyName](LoadLayer& self) {
                auto r = eng::ArmatureDataStore::instance().addArmatureFileInfo(keyName);
                if (!r) eng::log::warn("armature " + keyName + ": " + r.error);
                self.itemDone();
            }));
    } else if (item.type == "sound") {
        eng::AudioEngine::instance().preloadEffect(item.url);
        itemDone();
    } else if (item.type == "music") {
        eng::AudioEngine::instance().preloadMusic(item.url);
        itemDone();
    } else if (item.type == "pb") {
        // A file that gives no bytes is passed over, and itemDone below still moves the list on.
        if (auto bytes = GameTools::getFileData(item.url)) {
            auto r = eng::ProtoCodec::instance().registerDescriptorSet(*bytes);
            if (!r) eng::log::warn("schema " + item.url + ": " + r.error);
        }
        itemDone();
    } else {
        // Rows without a type end here too: they are logged and counted as done.
        eng::log::warn("LoadLayer: item " + std::to_string(_loadIndex) + " of type \"" + item.type +
                       "\" is not loaded (" + item.url + ")");
        itemDone();
    }
}

// Advances the index for failed items as well, so there is no second try.
void LoadLayer::itemDone() {
    ++_loadIndex;
    _isLoading = false;
}

void LoadLayer::enterScene() {
    // The context changes only when both values are given; one alone would mix a new id with an
    // old type.
    if (!_socketId.is_null() && !_socketType.is_null()) {
        DataManager::Instance().setGameId(_socketId);
        DataManager::Instance().setGameType(_socketType);
    }
    const std::string packageName = values::asText(values::field(_enterScene, "packageName"), "");
    AppBase* app = getApp() ? getApp() : UiManager::Instance().getApp();
    if (!app) {
        eng::log::error("LoadLayer: no application to enter \"" + packageName + "\" with");
        return;
    }
    auto entered = app->enterAnyScene(packageName, _enterParams,
                                      values::asText(values::field(_enterScene, "transition"), ""),
                                      static_cast<float>(values::asNumber(values::field(_enterScene, "time"), 0)),
                                      values::field(_enterScene, "more"));
    if (!entered.view)
        eng::log::error("LoadLayer: the scene \"" + packageName + "\" was not entered: " + entered.error);
}
