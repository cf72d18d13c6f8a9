// Button binding, label texts, resource release and the second event path of Utils::utils.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>

#if __has_include("client/app/manager/SoundManager.h")
#include "client/app/manager/SoundManager.h"
// Guards the sound calls in addBtnEvt, so the bindings also compile where the sound manager's
// header is absent.
#define HALL_HAS_SOUND_MANAGER 1
#endif
#include "client/packages/mvc/LayoutBridge.h"
#include "client/rcs/Utils.h"
#include "engine/anim/ArmatureDataStore.h"
#include "engine/audio/AudioEngine.h"
#include "engine/cache/AnimationCache.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/cache/TextureCache.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/TextField.h"

namespace Utils::utils {
namespace {
// Touch types that the handlers below compare against.
constexpr int kBegan = 0, kMoved = 1, kEnded = 2, kCancelled = 3;

// Resident memory of the process in MB, from /proc (0 when unknown).
double memoryInUseMb() {
    // The first two numbers are the total and the resident size, both in pages; the first is read
    // just to get past it.
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(in >> pages >> resident)) return 0;
    // Counts 4096 bytes per page: 25600 resident pages give 100 MB.
    return double(resident) * 4096.0 / (1024.0 * 1024.0);
}
}  // namespace

// The button is captured weakly, since a strong pointer inside its own listener would keep it
// alive forever. userData is copied into the listener and handed over unchanged at each click.
eng::Node* addBtnEvt(eng::Node* button, std::function<void(const eng::Value& userData)> callback,
                     const eng::Value& userData, const std::string& soundPath, bool pressScale) {
    if (!button) return nullptr;
    std::weak_ptr<eng::Node> weak = button->weak_from_this();
    mvc::connectTouch(*button,
                      [weak, callback = std::move(callback), userData, soundPath, pressScale](eng::Node*, int type) {
                          // The strong pointer lasts until the handler ends, so the button can
                          // still be rescaled after a callback that removed it from its parent.
                          auto self = weak.lock();
                          if (!self) return;
                          if (type == kBegan) {
                              if (pressScale) self->setScale(1.05f);
                          } else if (type == kEnded) {
#ifdef HALL_HAS_SOUND_MANAGER
                              if (!soundPath.empty()) SoundManager::Instance().playSoundByKey(soundPath);
                              else SoundManager::Instance().playClickSound();
#endif
                              // Runs after the sound and before the scale is put back.
                              if (callback) callback(userData);
                              if (pressScale) self->setScale(1.0f);
                          } else if (type == kCancelled) {
                              if (pressScale) self->setScale(1.0f);
                          }
                      });
    return button;
}

// Follows the widget rather than the finger: moving the finger over a widget that stays in place
// does not cancel the click, while a list that scrolls the widget away does.
void addClickEvt(eng::Node* widget, const eng::Value& data,
                 std::function<void(eng::Node* widget, const eng::Value& data)> callback) {
    if (!widget) return;
    struct State {
        eng::Vec2 start;
        bool clicking = false;
    };
    auto st = std::make_shared<State>();
    std::weak_ptr<eng::Node> weak = widget->weak_from_this();
    mvc::connectTouch(*widget, [weak, st, data, callback = std::move(callback)](eng::Node*, int type) {
        auto self = weak.lock();
        if (!self) return;
        // World position of the widget's anchor point, which also changes when a parent moves.
        eng::Vec2 here = self->convertToWorldSpaceAR({0, 0});
        if (type == kBegan) {
            st->start = here;
            st->clicking = true;
        } else if (type == kMoved) {
            // A shift of exactly 10 still counts as a click, 10.5 does not. The flag stays off
            // until the next touch begins, even if the widget moves back.
            if (std::fabs(here.x - st->start.x) > 10 || std::fabs(here.y - st->start.y) > 10) st->clicking = false;
        } else if (type == kEnded || type == kCancelled) {
            bool click = st->clicking;
            // Cleared before the callback, so a further end event without a new touch cannot click
            // again.
            st->clicking = false;
            if (click && callback) callback(self.get(), data);
        }
    });
}

// A null label needs no check of its own: each cast of null gives null, and the empty string is
// returned.
std::string getLabelText(const eng::Node* label) {
    if (auto* t = dynamic_cast<const eng::Text*>(label)) return t->getString();
    if (auto* a = dynamic_cast<const eng::TextAtlas*>(label)) return a->getString();
    if (auto* l = dynamic_cast<const eng::Label*>(label)) return l->getString();
    if (auto* f = dynamic_cast<const eng::TextField*>(label)) return f->getString();
    return {};
}

// Tries the same types in the same order as getLabelText, so a text written here is read back from
// the same kind of node; addAutoBtn relies on that pair.
bool setLabelText(eng::Node* label, const std::string& text) {
    if (auto* t = dynamic_cast<eng::Text*>(label)) t->setString(text);
    else if (auto* a = dynamic_cast<eng::TextAtlas*>(label)) a->setString(text);
    else if (auto* l = dynamic_cast<eng::Label*>(label)) l->setString(text);
    else if (auto* f = dynamic_cast<eng::TextField*>(label)) f->setString(text);
    else return false;
    return true;
}

bool isWindows() { return eng::Platform::isDesktop(); }

// Types are compared exactly as spelt here, "armatrue" included, and a row of another type is
// skipped. An empty list returns at once, without the memory line in the log.
void releaseRes(const ResList& list) {
    if (list.empty()) return;
    for (const auto& row : list) {
        if (row.type == "plist") {
            // A plist row names two things to drop: the frames by its plist file and the texture
            // they were cut from by its url.
            eng::SpriteFrameCache::instance().removeSpriteFramesFromFile(row.plist);
            eng::TextureCache::instance().removeTextureForKey(row.url);
        } else if (row.type == "image") {
            eng::TextureCache::instance().removeTextureForKey(row.url);
        } else if (row.type == "armatrue-json" || row.type == "armatrue-xml") {
            eng::ArmatureDataStore::instance().removeArmatureFileInfo(row.keyName);
        } else if (row.type == "animation") {
            eng::AnimationCache::instance().removeAnimation(row.url);
        } else if (row.type == "sound") {
            eng::AudioEngine::instance().unloadEffect(row.url);
        }
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", memoryInUseMb());
    eng::log::info(std::string("memory in use: ") + buf + " MB");
}

// Counterpart of registerEvt, which lowers the name too: "Refresh" and "REFRESH" are one event.
// The data goes out as EventData itself, not wrapped in a CustomEvt, so customEvtOf is not the way
// to read it.
void dispatcher(const std::string& name, EventData data) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    eng::Director::instance().getEventDispatcher().dispatchCustomEvent(lower, std::any(std::move(data)));
}

}  // namespace Utils::utils
