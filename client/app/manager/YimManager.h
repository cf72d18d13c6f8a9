#pragma once
// Voice clips at the card tables over the voice-chat SDK: login, recording, announcing the
// uploaded clip on the current game's socket, and fetching, converting and playing a clip
// that another player announced.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/VoiceSdk.h"

class YimManager {
public:
    static constexpr std::string_view CHAT_ROOM = "room_id";
    static constexpr int VOICE_MSG_TYPE = 4;
    static constexpr int VOICE_CHANNEL = 3;
    // The settings that hold the SDK's credentials (never in source, never logged).
    static constexpr std::string_view APP_KEY_SETTING = "voiceAppKey";
    static constexpr std::string_view APP_SECRET_SETTING = "voiceAppSecret";
    static constexpr std::string_view PASSWORD_SETTING = "voicePassword";
    // A request id is a file name under "voice/": letters, digits, "_" and "-" only.
    static constexpr std::size_t MAX_REQUEST_ID = 64;
    static constexpr std::size_t MAX_URL = 1024;
    static constexpr double MAX_DURATION = 600;

    using OnReady = std::function<void(double duration, const std::string& amrPath, const std::string& wavPath)>;
    using OnFail = std::function<void()>;

    static YimManager& Instance();

    void init(const std::string& userId);
    void starVoice();
    void stopVoive();
    void cancleVoive();
    void sendSfsChat(const std::string& requestId, const std::string& url, const std::string& duration);
    void playVoice(const std::string& voiceText, OnReady onReady, OnFail onFail);
    void getLocation();

    // A voice text taken apart; none unless all three pieces are safe to use.
    struct VoiceText {
        std::string requestId;
        std::string url;
        double duration = 0;
    };
    static std::optional<VoiceText> parseVoiceText(std::string_view text);
    static bool isSafeRequestId(std::string_view id);
    // Where a clip of this request id lies in the writable folder ("voice/.." + id + ext).
    static std::string clipPath(const std::string& requestId, std::string_view ext);

    bool isLoggedIn() const;

private:
    YimManager() = default;
    void onLogin(int result, const std::string& userId);
    void onLogout();
    void onSpeechStatus(int result, const std::string& requestId, const std::string& url, int duration);

    std::unique_ptr<eng::VoiceSdk> _sdk;
};
