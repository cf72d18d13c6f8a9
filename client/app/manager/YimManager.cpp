/*
 * Runs the voice chat from login to playback and turns recorded clips into chat messages. init
 * creates the SDK and logs in; the login reply sets a flag in DataManager, and recording and
 * location calls do nothing until it is set. A finished recording comes back through the speech
 * handler, is packed as "id,url,duration" and goes out on the current game's socket. On the
 * receiving side playVoice takes that text apart, downloads the clip, converts it to WAV and plays
 * it. The same parser checks the text in both directions, so the format has to change in one place
 * only.
 */
#include "client/app/manager/YimManager.h"

#include <charconv>
#include <cmath>

#include "client/app/manager/DataManager.h"
#include "client/app/manager/GameManager.h"
#include "client/app/manager/SoundManager.h"
#include "client/app/models/gameConfig.h"
#include "client/common/other/PbSocket.h"
#include "client/config.h"
#include "client/rcs/Utils.h"
#include "client/rcs/ValueReader.h"
#include "client/rcs/lfsEx.h"
#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"

namespace {

// Gives an empty text both for a missing key and for a value that is not a string, so callers need
// only one check.
std::string setting(std::string_view key) {
    const auto& extra = config::settings().extra;
    auto it = extra.find(std::string(key));
    return it != extra.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Takes a plain number of at most 16 characters, from 0 to MAX_DURATION. from_chars ignores the
// locale and skips no leading blanks, and the whole text must be used up: "12.5" gives 12.5, while
// "12s" and " 12" give nothing.
std::optional<double> parseDuration(std::string_view s) {
    if (s.empty() || s.size() > 16) return std::nullopt;
    double v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v) || v < 0 || v > YimManager::MAX_DURATION)
        return std::nullopt;
    return v;
}

}  // namespace

YimManager& YimManager::Instance() {
    static YimManager instance;
    return instance;
}

// Needs both the SDK object and the flag, so callers may use _sdk without a null check of their
// own once this is true.
bool YimManager::isLoggedIn() const { return _sdk && DataManager::Instance().getIsYVsdkLogin(); }

// The id becomes part of a file name in clipPath. With dots and slashes refused, it cannot name
// another folder or bring its own extension.
bool YimManager::isSafeRequestId(std::string_view id) {
    if (id.empty() || id.size() > MAX_REQUEST_ID) return false;
    for (unsigned char c : id) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-';
        if (!ok) return false;
    }
    return true;
}

std::optional<YimManager::VoiceText> YimManager::parseVoiceText(std::string_view text) {
    // Exactly two commas are required. "ab_1,<url>,7" splits into three pieces; a url that itself
    // contains a comma makes a third one, and the whole text is refused rather than cut at the
    // wrong place.
    const auto a = text.find(',');
    if (a == std::string_view::npos) return std::nullopt;
    const auto b = text.find(',', a + 1);
    if (b == std::string_view::npos || text.find(',', b + 1) != std::string_view::npos) return std::nullopt;
    const auto id = text.substr(0, a);
    const auto url = text.substr(a + 1, b - a - 1);
    const auto duration = parseDuration(text.substr(b + 1));
    if (!isSafeRequestId(id) || !duration) return std::nullopt;
    if (url.size() > MAX_URL || !(startsWith(url, "http://") || startsWith(url, "https://"))) return std::nullopt;
    // Blanks, control characters and DEL are refused inside the url. The unsigned type matters: as
    // signed char, bytes from 0x80 up would be negative and fail the first test.
    for (unsigned char c : url)
        if (c <= ' ' || c == 0x7f) return std::nullopt;
    return VoiceText{std::string(id), std::string(url), *duration};
}

std::string YimManager::clipPath(const std::string& requestId, std::string_view ext) {
    // The two dots belong to the file name, since no slash follows them: id "ab_1" with ".amr"
    // gives "voice/..ab_1.amr". The id is not checked here, so callers should pass one that went
    // through parseVoiceText.
    return eng::FileUtils::instance().writablePath() + "voice/.." + requestId + std::string(ext);
}

void YimManager::init(const std::string& userId) {
    _sdk = eng::VoiceSdk::create();
    // Without an SDK object nothing is registered, and isLoggedIn stays false, which turns the
    // recording calls into no-ops.
    if (!_sdk) return;
    eng::VoiceSdkHandlers h;
    // The handlers reach the manager through Instance() and capture nothing.
    h.OnLogin = [](int result, const std::string& uid) { YimManager::Instance().onLogin(result, uid); };
    h.OnLogout = [] { YimManager::Instance().onLogout(); };
    h.OnDownload = [](const eng::Value&) {};
    h.OnSendMessageStatus = [](const eng::Value&) {};
    h.OnSendAudioMessageStatus = [](const eng::Value&) {};
    h.OnRecvMessage = [](const eng::Value&) {};
    h.OnJoinChatroom = [](const eng::Value&) {};
    h.OnSpeechStatus = [](int result, const std::string& requestId, const std::string& url, int duration) {
        YimManager::Instance().onSpeechStatus(result, requestId, url, duration);
    };
    h.OnQueryHistory = [](const eng::Value&) {};
    h.OnGetRecentContacts = [](const eng::Value&) {};
    h.OnRevMessageNotify = [](const eng::Value&) {};
    h.OnGetUserInfo = [](const eng::Value&) {};
    h.OnGetUserStatus = [](const eng::Value&) { eng::log::info("voice: user status"); };
    h.OnPlayCompletion = [](const eng::Value&) { eng::log::info("voice: play completed"); };
    // OnStartSendAudioMessage stays empty.
    h.OnTranslateTextComplete = [](const eng::Value&) {};
    h.OnUpdateLocation = [](const eng::Value&) {};
    h.OnGetNearbyObjects = [](const eng::Value&) {};
    // Handlers are registered before init and login, so that a quick login reply already finds its
    // handler.
    _sdk->registerHandlers(std::move(h));

    const std::string key = setting(APP_KEY_SETTING);
    const std::string secret = setting(APP_SECRET_SETTING);
    const std::string password = setting(PASSWORD_SETTING);
    if (key.empty() || secret.empty() || password.empty())
        eng::log::warn("voice: SDK credentials missing from the settings");
    _sdk->init(key, secret);
    _sdk->login(userId, password, "");
}

void YimManager::onLogin(int result, const std::string&) {
    // Only an accepted login counts; a refused one leaves the flag so the next account reply
    // tries again.
    if (result != 0) {
        eng::log::warn("voice: login refused, result " + std::to_string(result));
        return;
    }
    // The flag is set before the chat room is joined, and only the logout handler in this class
    // clears it again.
    DataManager::Instance().setIsYVsdkLogin(true);
    if (_sdk) _sdk->joinChatRoom(std::string(CHAT_ROOM));
}

void YimManager::onLogout() { DataManager::Instance().setIsYVsdkLogin(false); }

void YimManager::onSpeechStatus(int result, const std::string& requestId, const std::string& url, int duration) {
    if (result != 0) {
        eng::log::warn("voice: recording failed, result " + std::to_string(result));
        return;
    }
    // The duration travels as text because the receiver parses it back out of the message.
    sendSfsChat(requestId, url, std::to_string(duration));
}

void YimManager::starVoice() {
    if (isLoggedIn()) _sdk->startAudioSpeech(false);
}

void YimManager::stopVoive() {
    if (isLoggedIn()) _sdk->stopAudioSpeech();
    // Sits outside the login check, so the volume call is made even if the login was lost while
    // recording; cancleVoive does the same.
    SoundManager::Instance().setLocalSoundVolume();
}

void YimManager::cancleVoive() {
    if (isLoggedIn()) _sdk->cancleAudioMessage();
    SoundManager::Instance().setLocalSoundVolume();
}

void YimManager::sendSfsChat(const std::string& requestId, const std::string& url, const std::string& duration) {
    const std::string text = requestId + "," + url + "," + duration;
    // The receivers take the text apart at ","; announce only what they can use.
    if (!parseVoiceText(text)) {
        eng::log::warn("voice: clip report not announced (unusable id, address or duration)");
        return;
    }
    const eng::Value gameId = DataManager::Instance().getGameId();
    auto socket = GameManager::Instance().getSocket(gameId);
    if (!socket) {
        // Named as "%d" names it: no game in the context is the no-game id, never "null".
        const std::int64_t id = values::asInteger(gameId, gameConfig::gameId::NULL_);
        eng::log::info("没有拿到" + std::to_string(id) + "得socket");
        return;
    }
    socket->sendChatMsg(VOICE_MSG_TYPE, text, VOICE_CHANNEL);
}

void YimManager::playVoice(const std::string& voiceText, OnReady onReady, OnFail onFail) {
    // Wrapping onFail lets every failure path below call fail() without testing for an empty
    // callback.
    auto fail = [onFail] {
        if (onFail) onFail();
    };
    auto voice = parseVoiceText(voiceText);
    if (!voice) {
        eng::log::warn("voice: unusable voice text");
        return fail();
    }
    Utils::utils::sendHpptRequest(
        voice->url,
        [voice = *voice, onReady, fail](const std::string& body) {
            const std::string amr = clipPath(voice.requestId, ".amr");
            const std::string wav = clipPath(voice.requestId, ".wav");
            if (body.empty() || !lfsEx::writeFile(amr, body)) return fail();
            // Ready only once the playable file exists.
            lfsEx::remove(wav);
            auto& self = YimManager::Instance();
            const int converted = self._sdk ? self._sdk->convertAMRToWav(amr, wav) : -1;
            if (converted != 0 || !eng::FileUtils::attributes(wav).isFile) {
                eng::log::warn("voice: clip conversion failed");
                lfsEx::remove(amr);
                return fail();
            }
            // onReady runs before playback starts and while the AMR still exists. The AMR is
            // deleted at the end, so a receiver that needs it must use it during the call; the WAV
            // stays on disk.
            if (onReady) onReady(voice.duration, amr, wav);
            SoundManager::Instance().playSoundByKey(wav);
            lfsEx::remove(amr);
        },
        [fail](const eng::HttpResponse&) { fail(); });
}

void YimManager::getLocation() {
    if (!isLoggedIn()) return;
    // Only the return code of the request is logged here; the handler registered for location
    // updates is empty.
    eng::log::info("voice: location asked, result " + std::to_string(_sdk->getCurrentLocation()));
}
