/*
 * Gives a view its life cycle and its links to events, buttons, HTTP and resources. onCreate
 * stores the parameter and root node and then runs the subclass hooks, which fill the name-keyed
 * tables _evtListeners and _btnCallbacks. Events and button presses look their handlers up there
 * by a name built from the command or the button. Callbacks that may outlive the view hold it
 * weakly, and onExit sets _isExit, so late HTTP answers are dropped before its resources are
 * released.
 */
#include "client/base/UIBase.h"

#include "engine/ui/Widget.h"

#include <algorithm>
#include <cctype>

#include "client/app/manager/UiManager.h"
#include "client/base/HttpLimits.h"
#include "client/base/WeakCall.h"
#include "client/cmd/CMD.h"
#include "client/packages/mvc/LayoutBridge.h"
#include "client/rcs/Utils.h"
#include "client/rcs/displayUtils.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/cache/TextureCache.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/platform/HttpClient.h"

namespace {
std::string lower(std::string s) {
    // The unsigned char parameter is needed because std::tolower is undefined for negative values
    // other than EOF, which a plain char above 0x7F can give.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}
}  // namespace

// The order matters: prepareFields may use resNode and _info, and initUi may also use whatever
// prepareFields set.
void UIBase::onCreate(const eng::Value& info) {
    _isExit = false;
    _info = info;
    resNode = getResourceNode();
    prepareFields();
    initUi(info);
}

// A second registration under the same name replaces the first. Event lookups lower-case the
// command part, so a name registered with capitals there is not found.
void UIBase::registerEvtListener(const std::string& methodName, EvtListener fn) {
    _evtListeners[methodName] = std::move(fn);
}

void UIBase::registerBtnCallback(const std::string& methodName, BtnCallback fn) {
    _btnCallbacks[methodName] = std::move(fn);
}

// Takes the full key with its suffix and looks in both tables. An entry holding an empty function
// counts as well.
bool UIBase::hasHook(const std::string& methodName) const {
    return _evtListeners.count(methodName) || _btnCallbacks.count(methodName);
}

void UIBase::addCustomEvent() {
    auto listener = eng::EventListenerCustom::create(
        std::string(CMD::CUSTOM), weakCall(this, [](UIBase& self, eng::EventCustom* e) {
            const CustomEvt* evt = Utils::utils::customEvtOf(e);
            if (!evt) return;
            // A text command "Login_OK" looks for "login_ok_evt_listener". Commands that are not
            // text skip this step and reach only onCoustomEvt.
            if (evt->_cmd.isText()) {
                auto it = self._evtListeners.find(lower(evt->_cmd.text()) + "_evt_listener");
                if (it != self._evtListeners.end() && it->second) {
                    auto fn = it->second;  // the listener may replace its own registration
                    fn(evt->_usedata);
                }
            }
            // Runs even when a named listener has handled the event. The strong hold of weakCall
            // keeps self valid here if that listener closed the view.
            self.onCoustomEvt(evt->_cmd, evt->_usedata);
        }));
    eng::Director::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);
}

// An empty result means success; otherwise it is the name of the missing hook, and nothing was
// subscribed.
std::string UIBase::addEvtListener(const std::string& name, EvtListener listener) {
    std::string eventName = lower(name);
    if (!listener) {
        auto it = _evtListeners.find(eventName + "_evt_listener");
        if (it == _evtListeners.end()) {
            eng::log::error(eventName + "_evt_listener");
            return eventName + "_evt_listener";
        }
        // Copied at subscription, so registering another function under this name later does not
        // change this path, whereas addCustomEvent looks the name up on each event.
        listener = it->second;
    }
    auto l = eng::EventListenerCustom::create(eventName, [listener](eng::EventCustom* e) {
        // An event without data reaches the listener as a default EventData, so it needs no null
        // check.
        const EventData* d = e ? e->getDataAs<EventData>() : nullptr;
        listener(d ? *d : EventData());
    });
    eng::Director::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(l, this);
    return {};
}

// Goes on past a missing hook, so the other names are still subscribed. An empty result means that
// all of them were.
std::vector<std::string> UIBase::addEvtListeners(const std::vector<std::string>& names) {
    std::vector<std::string> errors;
    for (const auto& n : names)
        if (auto e = addEvtListener(n); !e.empty()) errors.push_back(e);
    return errors;
}

eng::Node* UIBase::addBtnEvt(eng::Node* button, std::function<void(const eng::Value& param)> callback,
                             const eng::Value& param, const std::string& soundKey, bool pressScale) {
    return Utils::utils::addBtnEvt(button, std::move(callback), param, soundKey, pressScale);
}

bool UIBase::addBtnEvtEx(eng::Node* button, const eng::Value& extra) {
    if (!button) return false;
    // Button names are matched with their case kept, unlike event names.
    auto it = _btnCallbacks.find(button->getName() + "_btn_callback");
    if (it == _btnCallbacks.end()) return false;
    std::weak_ptr<eng::Node> weakBtn = button->weak_from_this();
    std::string key = it->first;
    // The hook is looked up again at each press, so a replacement registered later takes effect.
    // The lambda takes only the view, so weakCall drops the button's own parameter and the hook
    // gets extra instead. The button is held weakly, as its own callback should not keep it alive;
    // the hook gets nullptr if it has gone.
    Utils::utils::addBtnEvt(button, weakCall(this, [weakBtn, key, extra](UIBase& self) {
                                auto btn = weakBtn.lock();
                                auto found = self._btnCallbacks.find(key);
                                if (found != self._btnCallbacks.end() && found->second) found->second(btn.get(), extra);
                            }));
    return true;
}

namespace {
// The answer of a window's request, for as long as the window is on screen.
eng::HttpCallback windowAnswer(UIBase* window, HttpOkFn ok, HttpFailFn fail) {
    // Two guards work together: weakCall covers a destroyed window, and _isExit one that has left
    // the screen but is still held somewhere. Exactly one of ok and fail is chosen, and either may
    // be empty.
    return weakCall(window, [ok = std::move(ok), fail = std::move(fail)](UIBase& self, const eng::HttpResponse& r) {
        if (self._isExit) return;  // the window has gone: its answer is dropped
        if (r.succeeded()) {
            if (ok) ok(r.body);
        } else if (fail) {
            fail(r);
        }
    });
}
}  // namespace

// A reply longer than 4 MiB counts as failed and so ends in fail, not in ok with a cut body.
void UIBase::sendGetHttp(const std::string& url, HttpOkFn ok, HttpFailFn fail) {
    eng::HttpClient::instance().get(url, windowAnswer(this, std::move(ok), std::move(fail)), weak_from_this(),
                                    httpLimits::upTo(httpLimits::JSON_REPLY));
}

void UIBase::sendPostHttp(const std::string& url, HttpOkFn ok, HttpFailFn fail, const std::string& body) {
    eng::HttpClient::instance().post(url, body, windowAnswer(this, std::move(ok), std::move(fail)), weak_from_this(),
                                     httpLimits::upTo(httpLimits::JSON_REPLY));
}

// Without a caller there is no window to tie the answer to, so the request goes through the
// general helper.
SendFn UIBase::getSendFn() {
    return [](UIBase* caller, const std::string& url, HttpOkFn ok, HttpFailFn fail) {
        if (caller) caller->sendGetHttp(url, std::move(ok), std::move(fail));
        else Utils::utils::sendHpptRequest(url, std::move(ok), std::move(fail));
    };
}

void UIBase::show(eng::Node* parent, std::optional<eng::Vec2> position) {
    if (!parent) {
        eng::log::error("UIBase:show() - the parent is missing");
        return;
    }
    // shared_from_this needs a view already held by a shared_ptr and throws std::bad_weak_ptr
    // otherwise, so show cannot be called from a constructor.
    parent->addChild(shared_from_this());
    if (position) setPosition(*position);
}

void UIBase::close() { removeFromParent(); }

void UIBase::releaseRes(const ResList& list) {
    Utils::utils::releaseRes(list);
    Utils::displayUtils::releaseWebImage();
}

// Works on the shared caches, so it also frees unused entries that other views loaded.
void UIBase::releaseAutoRes() {
    eng::TextureCache::instance().removeUnusedTextures();
    eng::SpriteFrameCache::instance().removeUnusedSpriteFrames();
}

// The table is both input and output: its hooks must be filled in before the call, and the
// children are added to it. The walk is depth-first, and where names repeat the last node visited
// keeps the entry. A child "ok" is stored as "_ok" and bound to "ok_btn_callback". The stored
// pointers own nothing, so they are valid only while the nodes live.
ChildTable& UIBase::seeChildByAll(eng::Node* node, ChildTable& table, bool recursive) {
    if (!node) return table;
    for (const auto& child : node->getChildren()) {
        const std::string& name = child->getName();
        table.children["_" + name] = child.get();
        auto btn = table.btnCallbacks.find(name + "_btn_callback");
        if (btn != table.btnCallbacks.end() && btn->second) {
            std::weak_ptr<eng::Node> weakChild = child;
            auto fn = btn->second;
            // The hook is copied, so the binding does not depend on the table's lifetime.
            Utils::utils::addBtnEvt(child.get(), [weakChild, fn](const eng::Value&) {
                if (auto c = weakChild.lock()) fn(c.get());
            });
        }
        auto ev = table.eventListeners.find(name + "_event_listener");
        if (ev != table.eventListeners.end() && ev->second) {
            auto fn = ev->second;
            // The widget's own events (selected, percent changed, page turned, text input ...).
            if (auto* widget = dynamic_cast<eng::Widget*>(child.get()))
                widget->addEventListener([fn](eng::Widget* sender, int event) { fn(sender, event); });
        }
        if (recursive) seeChildByAll(child.get(), table, true);
    }
    return table;
}

std::shared_ptr<eng::Node> UIBase::playAnimation(const std::shared_ptr<eng::Node>& node, const std::string& key,
                                                 const std::string& animation, float blend, bool loop,
                                                 std::optional<float> speed) {
    auto name = UiManager::armatureOfKey(_armatureInfo, key);
    if (!name) {
        eng::log::warn("=========== playAnimation: no animation under the key " + key);
        return nullptr;
    }
    return UiManager::Instance().playAnimation(node, *name, animation, blend, loop, speed);
}

// An unknown key gives nullptr without a log line, where playAnimation warns.
std::shared_ptr<eng::Node> UIBase::createAnimation(const std::shared_ptr<eng::Node>& node, const std::string& key) {
    auto name = UiManager::armatureOfKey(_armatureInfo, key);
    return name ? UiManager::Instance().createAnimation(node, *name) : nullptr;
}

void UIBase::onEnter() { ViewBase::onEnter(); }

void UIBase::onExit() {
    ViewBase::onExit();
    // Set before the releases, so an answer arriving from here on no longer reaches a window whose
    // resources are going.
    _isExit = true;
    releaseRes(_releaseTable);
    for (const auto& [key, list] : _armatureInfo) releaseRes(list);
    // Trailing newlines are cut so that the log entry does not end in blank lines.
    std::string info = eng::TextureCache::instance().getCachedTextureInfo();
    while (!info.empty() && info.back() == '\n') info.pop_back();
    eng::log::debug("当前纹理内存 " + info);
}
