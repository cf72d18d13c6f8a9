#pragma once
#include "engine/platform/VoiceSdk.h"

namespace eng {

// The desktop build has no voice service: calls are accepted and logged, the login never
// completes (no handler is ever called), nothing is recorded or converted.
class DesktopVoiceSdk final : public VoiceSdk {
public:
    void registerHandlers(VoiceSdkHandlers handlers) override { _handlers = std::move(handlers); }
    int init(const std::string& appKey, const std::string& appSecret) override;
    int login(const std::string& userId, const std::string& password, const std::string& token) override;
    int joinChatRoom(const std::string& roomId) override;
    int startAudioSpeech(bool withText) override;
    int stopAudioSpeech() override;
    int cancleAudioMessage() override;
    int convertAMRToWav(const std::string& amrPath, const std::string& wavPath) override;
    int getCurrentLocation() override;

private:
    VoiceSdkHandlers _handlers;
};

}  // namespace eng
