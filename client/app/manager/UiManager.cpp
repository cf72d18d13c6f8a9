// UiManager: the object, its life cycle, the overlays and the shared UI services.
#include "client/app/manager/UiManager.h"

#include <climits>

#include "client/app/models/gameConfig.h"
#include "client/base/UIBase.h"
#include "client/cmd/CMD.h"
#include "client/packages/mvc/AppBase.h"
#include "client/rcs/Utils.h"
#include "client/rcs/ValueReader.h"
#include "engine/anim/Armature.h"
#include "engine/cache/TextureCache.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/platform/ModuleRegistry.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Scene.h"

namespace {
// The point where both kinds of toast are placed.
constexpr float kCentreX = 568, kCentreY = 320;

// Can be null, for instance before the first scene runs, so each user below tests it.
eng::Scene* runningScene() { return eng::Director::instance().getRunningScene(); }
}  // namespace

// The static initialiser makes creation and initManager happen once, on the first call. Code that
// runs inside initManager, such as the constructor of the scroll node, must not call Instance
// itself: entering a static's initialisation again is undefined.
UiManager& UiManager::Instance() {
    static UiManager* instance = [] {
        auto* m = new UiManager();  // lives for the whole run
        m->initManager();
        return m;
    }();
    return *instance;
}

// The scroll node may come back null if its module is not registered yet; showScrollMsg then tries
// again.
void UiManager::initManager() {
    if (_initialised) return;
    _initialised = true;
    _scrollMsgNode = createModule("common/node/ScrollMsgNode", eng::Value());
    addCustomEvent();
}

UiManager::ArmatureFactory UiManager::engineArmatureFactory() {
    return [](const std::string& name) -> std::shared_ptr<eng::Node> { return eng::Armature::create(name); };
}

// Nodes that are no Armature are ignored. The speed is set before the motion starts, and without a
// speed the node keeps the scale it has.
UiManager::ArmaturePlay UiManager::engineArmaturePlay() {
    return [](eng::Node& node, const std::string& motion, float blend, bool loop, std::optional<float> speed) {
        auto* arm = dynamic_cast<eng::Armature*>(&node);
        if (!arm) return;
        if (speed) arm->getAnimation()->setSpeedScale(*speed);
        // The blend is cut to a whole number, so 0.9 becomes 0.
        arm->getAnimation()->play(motion, int(blend), loop ? 1 : 0);
    };
}

// Puts the single instance back to its starting state, because it is never destroyed between
// tests. The scroll node is only dropped here; showScrollMsg creates a new one when needed.
void UiManager::resetForTests() {
    if (_taskTimerRunning) eng::Director::instance().getScheduler().unschedule(_taskTimerHandle);
    _taskTimerRunning = false;
    _taskTimerHandle = 0;
    _queue = UiManagerTaskQueue();
    _waitTimer = 0;
    _waitNode.reset();
    _scrollMsgNode.reset();
    _downGameLayer.reset();
    _gameAgainLayer.reset();
    _queueFocus.clear();
    hooks = Hooks{};
    MATCH = false;
    _exitProcessRequested = false;
    // The listener has to be removed and cleared before addCustomEvent, which returns at once
    // while one is still held.
    if (_hubListener) eng::Director::instance().getEventDispatcher().removeEventListener(_hubListener);
    _hubListener.reset();
    addCustomEvent();
}

// Routes hub events to onHubEvent. The early return keeps a single listener; with two, each
// command would be handled twice. An event that carries no CustomEvt is skipped.
void UiManager::addCustomEvent() {
    if (_hubListener) return;
    _hubListener = eng::EventListenerCustom::create(std::string(CMD::CUSTOM), [this](eng::EventCustom* e) {
        if (const CustomEvt* evt = Utils::utils::customEvtOf(e)) onHubEvent(evt->_cmd, evt->_usedata);
    });
    eng::Director::instance().getEventDispatcher().addEventListenerWithFixedPriority(_hubListener, 1);
}

// Creates a view from its registered path without adding it to a scene. Failure gives null in both
// cases and differs only in the log: an unregistered path is a warning, a failed creation an
// error. Callers have to test the result.
std::shared_ptr<eng::Node> UiManager::createModule(std::string_view modulePath, const eng::Value& info) {
    auto created = eng::ModuleRegistry::instance().create(modulePath, std::any(_app), std::string(), info);
    if (created.status == eng::LookupStatus::NotFound) {
        eng::log::warn("module not available yet: " + std::string(modulePath));
        return nullptr;
    }
    if (!created.ok()) {
        eng::log::error("module " + std::string(modulePath) + " could not be created" +
                        (created.error.empty() ? std::string() : ": " + created.error));
        return nullptr;
    }
    return created.view;
}

// Creates a view and puts it into the running scene. The scene is checked first, so that no view
// is built that could not be shown.
std::shared_ptr<eng::Node> UiManager::openWindow(std::string_view modulePath, const eng::Value& info) {
    eng::Scene* scene = runningScene();
    if (!scene) {
        eng::log::error("openWindow " + std::string(modulePath) + ": no running scene");
        return nullptr;
    }
    auto view = createModule(modulePath, info);
    if (!view) return nullptr;
    // A UIBase attaches itself through show; a plain node is added directly.
    if (auto* ui = dynamic_cast<UIBase*>(view.get())) ui->show(scene);
    else scene->addChild(view);
    // Set after attaching, so it overrides an order given while the view was being shown. Callers
    // that need another layer, such as showNotification, set it again afterwards.
    view->setLocalZOrder(SCENE_LAYER::ALERT_UI);
    return view;
}

// Replaces an alert already on the scene, found by its name. Commands travel in two ways: texts go
// into the info the view is created with, while the commands in full, including those that are no
// text, are handed over afterwards through AlertCommandTarget.
std::shared_ptr<eng::Node> UiManager::showAlert(const std::string& msg, AlertCommand yes, AlertCommand no,
                                                const eng::Value& userData, int showType, AlertCommand close) {
    if (eng::Scene* scene = runningScene()) scene->removeChildByName("sys_alert_view");
    auto commandText = [](const AlertCommand& c) -> eng::Value {
        if (auto* s = std::get_if<std::string>(&c)) return *s;
        return nullptr;
    };
    // Built before the commands are moved out below, since commandText still has to read them.
    eng::Value info = {{"msg", msg},
                       {"cmdYes", commandText(yes)},
                       {"cmdNo", commandText(no)},
                       {"cmdClose", commandText(close)},
                       {"userData", userData},
                       {"showType", showType}};
    auto alert = openWindow("common/layer/AlertLayer", info);
    // The cast gives null both for a failed window and for a view that takes no commands, so one
    // test covers both.
    if (auto* target = dynamic_cast<AlertCommandTarget*>(alert.get()))
        target->setAlertCommands(std::move(yes), std::move(no), std::move(close));
    return alert;
}

// Shows a toast above the other layers, with its text passed through replaceRoomCard first.
// Without a running scene the message is dropped, not queued.
void UiManager::showMsgTips(const std::string& text) {
    eng::Scene* scene = runningScene();
    if (!scene) return;
    auto tip = createModule("common/node/MsgTipsNode", uimanager::replaceRoomCard(text));
    if (!tip) return;
    scene->addChild(tip, SCENE_LAYER::MUST_TOP);
    tip->setPosition(kCentreX, kCentreY);
    // Turned a quarter so that the text reads upright when rotateToasts says so.
    if (rotateToasts()) tip->setRotation(90);
}

// Works like showMsgTips but uses its own node and passes the text on unchanged.
void UiManager::showPhoneMsgTips(const std::string& text) {
    eng::Scene* scene = runningScene();
    if (!scene) return;
    auto tip = createModule("common/node/PhoneTipsNode", text);
    if (!tip) return;
    scene->addChild(tip, SCENE_LAYER::MUST_TOP);
    tip->setPosition(kCentreX, kCentreY);
    if (rotateToasts()) tip->setRotation(90);
}

// Shows or hides the one shared spinner. Either way it first cancels the running time-out and
// detaches the node, then attaches it again if asked to show. Shown for 10 seconds and again 8
// seconds later for 10, it disappears at 18 and not at 10. The node is also returned when hidden,
// and is null only if it could not be created.
std::shared_ptr<eng::Node> UiManager::showWaitNode(bool show, double seconds) {
    if (!_waitNode) _waitNode = createModule("common/layer/WaitLayer", eng::Value());
    if (!_waitNode) return nullptr;
    auto& scheduler = eng::Director::instance().getScheduler();
    if (_waitTimer) {
        scheduler.unschedule(_waitTimer);
        _waitTimer = 0;
    }
    // Taken off without clean-up: the spinner is kept for the whole run.
    if (_waitNode->getParent()) _waitNode->removeFromParentAndCleanup(false);
    // Hiding is complete at this point, with the timer cancelled and the node detached.
    if (!show) return _waitNode;
    eng::Scene* scene = runningScene();
    if (!scene) return _waitNode;
    if (auto* ui = dynamic_cast<UIBase*>(_waitNode.get())) ui->show(scene);
    else scene->addChild(_waitNode);
    _waitNode->setLocalZOrder(SCENE_LAYER::STRING_ALERT);
    // A global timer owned here, so that a time-out of an earlier showing never ends a later one
    // (each showing cancels the previous timer).
    std::weak_ptr<eng::Node> weak = _waitNode;
    // The callback holds only a weak pointer, so a pending time-out does not keep the node alive.
    _waitTimer = scheduler.scheduleOnce(
        [this, weak](float) {
            // Cleared because the timer has fired; a later showing must not try to cancel it.
            _waitTimer = 0;
            if (auto n = weak.lock(); n && n->getParent()) n->removeFromParentAndCleanup(false);
        },
        float(seconds));
    return _waitNode;
}

// Moves the shared scroll strip to a position in the running scene and, if a message is given,
// adds it. Without a message the strip is only moved.
void UiManager::showScrollMsg(float x, float y, const std::optional<eng::Value>& message) {
    if (!_scrollMsgNode) _scrollMsgNode = createModule("common/node/ScrollMsgNode", eng::Value());
    if (!_scrollMsgNode) return;
    // Detached first, because a node can have only one parent and may still hang in an earlier
    // scene.
    if (_scrollMsgNode->getParent()) _scrollMsgNode->removeFromParentAndCleanup(false);
    if (message) {
        // Handed over before the scene is tested, so the strip receives the message even if there
        // is no scene to show it in.
        if (auto* target = dynamic_cast<ScrollMsgTarget*>(_scrollMsgNode.get())) target->addScrollMsg(*message);
    }
    eng::Scene* scene = runningScene();
    if (!scene) return;
    scene->addChild(_scrollMsgNode, SCENE_LAYER::BASE_LAYER);
    _scrollMsgNode->setPosition(x, y);
}

std::shared_ptr<eng::Node> UiManager::showNotification(const std::string& title, const std::string& text,
                                                       std::function<void()> clickCallback, double lifeTime,
                                                       std::function<void()> deathCallback,
                                                       std::function<void()> coverCallback) {
    // Sent before the new window is opened, so it announces a notification that does not exist
    // yet.
    Utils::utils::sendCustomEvt(CMD::USER_DEFINE::SEND_NEW_NOTIFICATION);
    auto node = openWindow("common.node.NotificationNode", {{"title", title}, {"text", text}, {"lifeTime", lifeTime}});
    if (!node) return nullptr;
    if (auto* target = dynamic_cast<NotificationCallbackTarget*>(node.get()))
        target->setNotificationCallbacks(std::move(clickCallback), std::move(deathCallback), std::move(coverCallback));
    // Lifts the node above the alert layer that openWindow gave it.
    node->setLocalZOrder(SCENE_LAYER::MUST_TOP);
    return node;
}

// Opens the download window unless one is still alive. A false flag only forgets the window and
// does not close it; the game id is not used then.
void UiManager::showDownGameLayer(bool flag, std::int64_t gameId) {
    if (!flag) {
        _downGameLayer.reset();
        return;
    }
    // True for a window that still exists. The pointer is weak, so it expires once the window is
    // destroyed and the next call can open a new one.
    if (!_downGameLayer.expired()) return;
    auto layer = openWindow("common/layer/DownGameLayer", gameId);
    if (layer) _downGameLayer = layer;
}

// Removes the layer by name from the running scene. The stored pointer is cleared even when there
// is no scene.
void UiManager::clearGameAgainLayer() {
    if (eng::Scene* scene = runningScene()) {
        if (scene->getChildByName("GameAgainLayer")) scene->removeChildByName("GameAgainLayer");
    }
    _gameAgainLayer.reset();
}

// The background's position, counted from 1. An absent, unreadable or out-of-range text gives 1,
// so a player who never chose gets the first one.
int UiManager::getGameBg(std::int64_t gameId) const {
    std::string key = "UIMANAGER_GAME_BG_" + std::to_string(gameId);
    auto v = values::integerOf(eng::UserDefault::instance().getStringForKey(key));
    return v && *v >= INT_MIN && *v <= INT_MAX ? int(*v) : 1;
}

void UiManager::setGameBg(std::int64_t gameId, int index) {
    eng::UserDefault::instance().setStringForKey("UIMANAGER_GAME_BG_" + std::to_string(gameId), std::to_string(index));
}

// Drops the cached texture of one full background: index 1 is entry 0 of the game's list. An
// unknown game or an index outside the list does nothing.
void UiManager::releaseGameBg(std::int64_t gameId, int index) {
    const auto& cfg = gameConfig::gameConfig().gameBgCfg;
    auto it = cfg.find(int(gameId));
    if (it == cfg.end() || index < 1 || std::size_t(index) > it->second.size()) return;
    eng::TextureCache::instance().removeTextureForKey(it->second[std::size_t(index - 1)].Bg);
}

// Drops the thumbnails of all the game's backgrounds; the full-size textures are left to
// releaseGameBg.
void UiManager::releaseGameBgThumbNail(std::int64_t gameId) {
    const auto& cfg = gameConfig::gameConfig().gameBgCfg;
    auto it = cfg.find(int(gameId));
    if (it == cfg.end()) return;
    for (const auto& e : it->second) eng::TextureCache::instance().removeTextureForKey(e.ThumbNail);
}

// The function must not be empty: it is called without a test, and an empty std::function throws.
void UiManager::runNextFrame(std::function<void()> fn) {
    eng::Director::instance().getScheduler().scheduleNextFrame([fn = std::move(fn)](float) { fn(); });
}

// Ends the director at once; exitProcess is only noted in a flag here, and the last call decides
// its value.
void UiManager::quitMainLoop(bool exitProcess) {
    eng::Director::instance().end();
    // Apple shells end the process as well; the program's loop exits when it sees the end.
    _exitProcessRequested = exitProcess;
}
