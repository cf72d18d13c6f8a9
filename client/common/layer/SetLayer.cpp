/*
 * Connects the settings controls to the running audio engine and to the stored preferences. The
 * sliders open at the engine's current volumes and change them with each move, but the volumes and
 * the invitation choice reach the store only in onExit. The same percent rounding serves both
 * paths, so a stored volume equals the one the slider applied. Logging out and repairing only
 * raise a question here, with a command handed to the alert.
 */
#include "client/common/layer/SetLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "client/app/manager/SoundManager.h"
#include "client/app/manager/UiManager.h"
#include "client/base/WeakCall.h"
#include "client/cmd/CMD.h"
#include "client/common/update/LocalManifest.h"
#include "client/config.h"
#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/Utils.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Slider.h"

HALL_REGISTER_VIEW(SetLayer);

namespace setlayer {

// Out-of-range percents are clamped before rounding: 56.6 gives 0.57 and 120 gives 1.
double volumeOf(float percent) {
    // Whole percents, as the slider moves in steps of one.
    return std::round(std::clamp(percent, 0.0f, 100.0f)) / 100.0;
}

// Prints two decimals and strips the zeros from the end; the point stops the loop, so "0.00"
// shrinks to "0." and then to "0" instead of to nothing.
std::string volumeText(float percent) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", volumeOf(percent));
    std::string text = buf;  // "0.57", "0.40" -> "0.4", "1.00" -> "1"
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}

std::int64_t getSize(const ManifestTable& table) {
    std::int64_t sum = 0;
    for (const auto& [path, entry] : table) sum += entry.size;
    return sum;
}

// Bytes over 1024 * 1024: maps totalling 1572864 bytes show as 1.50MB.
std::string repairQuestion(const Manifest& manifest) {
    double mb = double(getSize(manifest.res) + getSize(manifest.src)) / (1024.0 * 1024.0);
    char buf[160];
    std::snprintf(buf, sizeof buf, "是否开始修复游戏？文件大小%0.02fMB", mb);
    return buf;
}

}  // namespace setlayer

void SetLayer::initUi(const eng::Value&) {
    _releaseTable.push_back({"image", "common/big/img_window_bg_t2.png", "", ""});
    eng::Node* panel = _panel_content;
    _n.slider_music = bind<eng::Slider>(panel, "slider_music");
    _n.slider_effect = bind<eng::Slider>(panel, "slider_effect");
    _n.cb_jsyq = bind<eng::CheckBox>(panel, "cb_jsyq");
    _n.img_p = bind(_n.cb_jsyq, "img_p");
    _n.btn_exit = bind<eng::Button>(panel, "btn_exit");
    _n.btn_repair = bindOptional<eng::Button>(panel, "btn_repair");

    auto& audio = eng::AudioEngine::instance();
    auto bindSlider = [](eng::Slider* slider, float volume, void (*apply)(float)) {
        if (!slider) return;
        // Set before the listener is added, so showing the opening position does not write a
        // rounded volume back to the engine.
        slider->setPercent(volume * 100);
        slider->addEventListener([slider, apply](eng::Widget*, int event) {
            if (event == int(eng::Slider::EventType::ON_PERCENTAGE_CHANGED))
                apply(float(setlayer::volumeOf(slider->getPercent())));
        });
    };
    bindSlider(_n.slider_music, audio.musicVolume(), [](float v) { eng::AudioEngine::instance().setMusicVolume(v); });
    bindSlider(_n.slider_effect, audio.effectsVolume(),
               [](float v) { eng::AudioEngine::instance().setEffectsVolume(v); });

    if (_n.cb_jsyq) {
        _n.cb_jsyq->setSelected(eng::UserDefault::instance().getBoolForKey(setlayer::INVITATION_KEY, false));
        _n.cb_jsyq->addCheckBoxEventListener(weakCall(this, [](SetLayer& self) {
            SoundManager::Instance().playClickSound();
            self.showInvitationTick();
        }));
    }
    // Brings the tick in line with the stored choice, since the listener runs only on later
    // clicks.
    showInvitationTick();

    addBtnEvt(_n.btn_exit, weakCall(this, &SetLayer::relogin));
    if (_n.btn_repair) addBtnEvt(_n.btn_repair, weakCall(this, &SetLayer::repairBug));
}

void SetLayer::showInvitationTick() {
    if (_n.img_p) _n.img_p->setVisible(_n.cb_jsyq && _n.cb_jsyq->isSelected());
}

void SetLayer::relogin() {
    UiManager::Instance().showAlert(std::string(setlayer::LOGOUT_QUESTION), std::string(CMD::USER_DEFINE::USER_CANCLE));
}

// The size shown is the sum over the whole local manifest, not over the files a repair would
// really fetch.
void SetLayer::repairBug() {
    auto manifest = LocalManifest::load(eng::FileUtils::instance(), config::settings().serverFileExtension);
    if (!manifest) {
        UiManager::Instance().showMsgTips("测试包无法修复游戏");
        return;
    }
    // The hub opens the repair window on the event.
    UiManager::Instance().showAlert(setlayer::repairQuestion(*manifest), std::string(CMD::USER_DEFINE::GAME_REPAIR));
}

// A control missing from the layout leaves its stored value as it was. The flush comes after all
// three writes, and the base class exit runs last.
void SetLayer::onExit() {
    auto& store = eng::UserDefault::instance();
    if (_n.slider_music)
        store.setStringForKey(setlayer::MUSIC_KEY, setlayer::volumeText(_n.slider_music->getPercent()));
    if (_n.slider_effect)
        store.setStringForKey(setlayer::SOUND_KEY, setlayer::volumeText(_n.slider_effect->getPercent()));
    if (_n.cb_jsyq) store.setBoolForKey(setlayer::INVITATION_KEY, _n.cb_jsyq->isSelected());
    store.flush();
    AlertBaseLayer::onExit();
}
