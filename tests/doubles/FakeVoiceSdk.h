#pragma once
// A scriptable SDK for tests: records each call (name and arguments) into a journal shared by
// every object the installed factory makes, and fires the handlers when the test says so.
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/VoiceSdk.h"

namespace eng {

class FakeVoiceSdk final : public VoiceSdk {
public:
    struct Journal {
        std::vector<std::string> calls;  // "login(42,123456,)" and so on
        FakeVoiceSdk* latest = nullptr;  // the object made last
        int created = 0;
        int result = 0;                // what every call returns
        bool convertWritesWav = true;  // convertAMRToWav copies the clip to wavPath
    };

    explicit FakeVoiceSdk(std::shared_ptr<Journal> journal);
    ~FakeVoiceSdk() override;

    // Installs a factory making fakes that share one journal; returns it.
    static std::shared_ptr<Journal> install();

    void registerHandlers(VoiceSdkHandlers handlers) override;
    int init(const std::string& appKey, const std::string& appSecret) override;
    int login(const std::string& userId, const std::string& password, const std::string& token) override;
    int joinChatRoom(const std::string& roomId) override;
    int startAudioSpeech(bool withText) override;
    int stopAudioSpeech() override;
    int cancleAudioMessage() override;
    int convertAMRToWav(const std::string& amrPath, const std::string& wavPath) override;
    int getCurrentLocation() override;

    // What the SDK would report.
    void emitLogin(int result, const std::string& userId);
    void emitLogout();
    void emitSpeechStatus(int result, const std::string& requestId, const std::string& url, int duration);
    const VoiceSdkHandlers& handlers() const { return _handlers; }

private:
    int note(std::string call);
    std::shared_ptr<Journal> _journal;
    VoiceSdkHandlers _handlers;
};

}  // namespace eng
