// UiManager: the task queue, the HTTP services and the animation services.
#include "client/app/manager/UiManager.h"

#include "client/app/models/gameConfig.h"
#include "client/base/UIBase.h"
#include "client/rcs/ValueReader.h"
#include "engine/anim/ArmatureDataStore.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/platform/Json.h"
#include "engine/platform/ModuleRegistry.h"
#include "engine/scene/Node.h"

// Task queue --------------------------------------------------------------------------------

int UiManager::queueRunner(const std::string& key, double duration, std::function<void(const eng::Value& arg)> func,
                           std::function<void(const QueueTask&)> completeFunc, std::function<void()> deleteFunc,
                           std::function<void()> breakFunc, std::optional<std::weak_ptr<void>> instance,
                           eng::Value arg) {
    // Ownership of the callbacks and arg passes into the task, which is then moved into the queue;
    // taskIdx stays unset here because add hands out the id. That returned id is what taskCleaner
    // later needs to cancel this one task.
    QueueTask t;
    t.taskDuration = duration;
    t.func = std::move(func);
    t.completeFunc = std::move(completeFunc);
    t.deleteFunc = std::move(deleteFunc);
    t.breakFunc = std::move(breakFunc);
    t.instance = std::move(instance);
    t.arg = std::move(arg);
    int id = _queue.add(key, std::move(t));
    // Starting the timer after every add is what gets the first task going, since tasks advance
    // only through tick. When the timer already runs, this changes nothing.
    startTaskTimer();
    return id;
}

void UiManager::queueCleaner(const std::string& key) {
    // An unknown key, or a timer that does not run, makes this a no-op. Otherwise the whole queue
    // goes without callbacks, and the timer stops if that was the last queue.
    if (!_queue.hasQueue(key) || !_taskTimerRunning) return;
    _queue.clearQueue(key);
    stopTaskTimerIfIdle();
}

void UiManager::taskCleaner(int taskIdx) {
    // Cancelling can empty the last queue, so the idle check has to follow it; otherwise the timer
    // would keep ticking over nothing until its next step.
    _queue.cancel(taskIdx);
    stopTaskTimerIfIdle();
}

void UiManager::startTaskTimer() {
    // The flag keeps this to one timer for all queues. A second schedule would overwrite the
    // handle, and the first timer could then no longer be unscheduled.
    if (_taskTimerRunning) return;
    _taskTimerRunning = true;
    auto& director = eng::Director::instance();
    // The callback holds a bare this, so the timer must not outlive this object. It reads the
    // director's clock on each step instead of summing up the interval, so a late step does not
    // stretch a task's duration.
    _taskTimerHandle = director.getScheduler().schedule(
        [this](float) {
            _queue.tick(eng::Director::instance().now());
            stopTaskTimerIfIdle();
        },
        0.01f);
}

void UiManager::stopTaskTimerIfIdle() {
    // Called after each step that may have emptied the queues. While one queue is left the timer
    // stays; once it stops, handle and flag are reset together so that the next queueRunner can
    // schedule afresh.
    if (!_taskTimerRunning || !_queue.empty()) return;
    eng::Director::instance().getScheduler().unschedule(_taskTimerHandle);
    _taskTimerHandle = 0;
    _taskTimerRunning = false;
}

// HTTP services -----------------------------------------------------------------------------

std::optional<std::string> UiManager::genHttpUrl(const std::optional<std::string>& url,
                                                 const std::vector<std::pair<std::string, eng::Value>>& pairs) const {
    // Every value is turned into text first, with an empty text as the fallback, so a pair is kept
    // with its key even when its value has no text form. The order of the pairs is kept too.
    std::vector<std::pair<std::string, std::string>> texts;
    texts.reserve(pairs.size());
    for (const auto& [k, v] : pairs) texts.emplace_back(k, values::asText(v, ""));
    return uimanager::genHttpUrl(url, texts);
}

void UiManager::multipleGetHttp(const std::vector<std::string>& urls, UIBase* caller, const SendFn& send,
                                std::function<void(const eng::Value& results)> done) {
    // The send function is chosen once and copied into the callback, so all urls of one call go
    // through the same sender even if requests are started later.
    SendFn sender = send ? send : UIBase::getSendFn();
    uimanager::fetchAll(
        urls,
        [caller, sender](const std::string& url, std::function<void(const std::string&)> ok,
                         std::function<void()> fail) {
            // fetchAll's failure callback takes no argument, so the HTTP response of a failed
            // request is dropped here.
            sender(caller, url, std::move(ok), [fail = std::move(fail)](const eng::HttpResponse&) { fail(); });
        },
        std::move(done));
}

namespace {
// The map is a local static, built on first use, so a registration made during static
// initialisation of another source file still finds it ready.
std::map<std::string, UiManager::WindowDataFetch>& classDataFetches() {
    static std::map<std::string, UiManager::WindowDataFetch> fetches;
    return fetches;
}
}  // namespace

void UiManager::registerClassDataFetch(std::string_view modulePath, WindowDataFetch fetch) {
    // The path is normalised on registration and again on lookup, so different spellings of one
    // module meet in the same entry. Registering a path twice replaces the earlier fetch.
    classDataFetches()[eng::ModuleRegistry::normalise(modulePath)] = std::move(fetch);
}

void UiManager::registerWindowDataFetch(std::string_view modulePath, WindowDataFetch fetch) {
    hooks.windowFetches[eng::ModuleRegistry::normalise(modulePath)] = std::move(fetch);
}

void UiManager::openShop(const eng::Value& type, UIBase* caller, const SendFn& send) {
    const std::string key = eng::ModuleRegistry::normalise("hall.layer.ShopLayer");
    WindowDataFetch fetch;
    // A fetch registered on this manager's hooks wins over the one registered for the class. The
    // class table is asked only when the hooks have no entry at all for the key.
    if (auto it = hooks.windowFetches.find(key); it != hooks.windowFetches.end()) fetch = it->second;
    else if (auto c = classDataFetches().find(key); c != classDataFetches().end()) fetch = c->second;
    if (!fetch) {
        eng::log::warn("openShop: the shop window is not available yet");
        return;
    }
    // The window opens only from the callback, once its data has arrived. type is captured by
    // value because the callback may run after openShop has returned.
    fetch(caller, send, [this, type](const eng::Value& httpData) {
        openWindow("hall.layer.ShopLayer", {{"type", type}, {"httpData", httpData}});
    });
}

void UiManager::joinRoomWithSafeCheck(const SendFn& send, UIBase* caller, const std::string& roomId,
                                      std::function<void()> onAllowed) {
    const auto& urls = gameConfig::gameConfig().url;
    auto it = urls.find("url_getRoomInfo");
    // A missing setting is passed on as no url, so the check below covers both an unconfigured
    // address and one that could not be built.
    auto url = genHttpUrl(it == urls.end() ? std::nullopt : std::optional<std::string>(it->second),
                          {{"roomId", roomId}});
    if (!url) {
        eng::log::warn("joinRoomWithSafeCheck: no url_getRoomInfo configured");
        return;
    }
    // The wait node goes up only after the early return above, and both reply handlers take it
    // down as their first act, so no path through them leaves it on screen.
    showWaitNode(true);
    SendFn sender = send ? send : UIBase::getSendFn();
    sender(
        caller, *url,
        [this, onAllowed](const std::string& body) {
            using values::field;
            showWaitNode(false);
            auto reply = eng::json::parse(body);
            if (!reply || !reply->is_object()) {
                showMsgTips("请求数据失败");
                return;
            }
            if (!values::asBool(field(*reply, "success"), false)) {
                showMsgTips(values::asText(field(*reply, "msg"), "请求数据失败"));
                return;
            }
            // paramString may arrive as JSON text or as a value already parsed; both forms end up
            // in param. Text that does not parse becomes a null value instead of an error.
            const eng::Value& ps = field(field(*reply, "data"), "paramString");
            eng::Value param = ps.is_string()
                                   ? eng::json::parse(ps.get_ref<const std::string&>()).value_or(eng::Value())
                                   : ps;
            // Only a safeSet of exactly 1 asks for the location permission. With it set and no
            // location available, the player gets a message and onAllowed is not called.
            bool safe = values::asInteger(field(param, "safeSet")) == 1;
            if (safe && !locationAvailable()) {
                showMsgTips("房间为防作弊房间，请检查您的手机是否开启定位权限");
                return;
            }
            if (onAllowed) onAllowed();
        },
        [this](const eng::HttpResponse&) {
            showWaitNode(false);
            showMsgTips("获取房间数据失败");
        });
}

// Animations --------------------------------------------------------------------------------

namespace {
// The prefix must occur exactly once, anywhere in the name. The second search starts one character
// after the first hit, so overlapping repeats count as well, and such a child is left alone.
bool isAnimationChild(const eng::Node& n) {
    const std::string& name = n.getName();
    const std::string prefix(UiManager::CHILD_ARMATURE_NAME);
    auto first = name.find(prefix);
    return first != std::string::npos && name.find(prefix, first + 1) == std::string::npos;
}
}  // namespace

std::optional<std::string> UiManager::armatureOfKey(const std::map<std::string, ResList>& table,
                                                    const std::string& key) {
    auto it = table.find(key);
    if (it == table.end() || it->second.empty()) return std::nullopt;
    const std::string& file = it->second.front().keyName;
    // The armature file of the first resource is registered with the store before its name is
    // returned, so the caller can build the armature from that name straight away. An unknown key
    // or an empty list registers nothing.
    eng::ArmatureDataStore::instance().addArmatureFileInfo(file);
    return uimanager::getArmatureName(file);
}

std::shared_ptr<eng::Node> UiManager::getAnimationNode(const std::shared_ptr<eng::Node>& node) const {
    if (!node) return nullptr;
    for (const auto& c : node->getChildren())
        if (isAnimationChild(*c)) return c;
    return nullptr;
}

void UiManager::delAnimationNode(const std::shared_ptr<eng::Node>& node) {
    if (!node) return;
    // Matches are collected first and removed afterwards, because removing a child while walking
    // the child list would upset the iteration.
    std::vector<eng::Node*> doomed;
    for (const auto& c : node->getChildren())
        if (isAnimationChild(*c)) doomed.push_back(c.get());
    for (auto* c : doomed) node->removeChild(c);
}

std::shared_ptr<eng::Node> UiManager::createAnimation(const std::shared_ptr<eng::Node>& node,
                                                      const std::string& animation) {
    if (!node) return nullptr;
    const std::string childName = std::string(CHILD_ARMATURE_NAME) + animation;
    // An animation already on the node is reused, so asking twice for the same one does not build
    // it again. Any other animation child is removed before the new one is made, which keeps one
    // at a time; if creation then fails, the node is left without an animation.
    if (auto* found = node->getChildByName(childName)) return found->shared_from_this();
    delAnimationNode(node);
    std::shared_ptr<eng::Node> arm = hooks.armatureFactory ? hooks.armatureFactory(animation) : nullptr;
    if (!arm) {
        eng::log::warn("animation " + animation + " could not be created");
        return nullptr;
    }
    node->addChild(arm);
    // This name is how later calls find the child, both for reuse and for removal.
    arm->setName(childName);
    return arm;
}

std::shared_ptr<eng::Node> UiManager::playAnimation(const std::shared_ptr<eng::Node>& node,
                                                    const std::string& animation, const std::string& motion,
                                                    float blend, bool loop, std::optional<float> speed) {
    auto arm = createAnimation(node, animation);
    // Play is called for a reused armature as well, so repeating a call sends the motion again.
    // Without a play hook the armature is still created and returned.
    if (arm && hooks.armaturePlay) hooks.armaturePlay(*arm, motion, blend, loop, speed);
    return arm;
}
