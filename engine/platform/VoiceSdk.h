#pragma once
// The voice-chat SDK as the client uses it: created anew for each login, handlers registered
// in one call, then init, login, chat room, recording and conversion. Results are the SDK's
// return codes (0 = accepted); what happens later arrives through the handlers on the main loop.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/platform/Value.h"

namespace eng {

// The SDK's handler slots, in the SDK's order. Slots the client leaves empty are fine.
struct VoiceSdkHandlers {
    std::function<void(int result, const std::string& userId)> OnLogin;
    std::function<void()> OnLogout;
    std::function<void(const Value&)> OnDownload;
    std::function<void(const Value&)> OnSendMessageStatus;
    std::function<void(const Value&)> OnSendAudioMessageStatus;
    std::function<void(const Value&)> OnRecvMessage;
    std::function<void(const Value&)> OnJoinChatroom;
    // A finished recording: result 0 when uploaded; requestId, its download address, seconds.
    std::function<void(int result, const std::string& requestId, const std::string& url, int duration)> OnSpeechStatus;
    std::function<void(const Value&)> OnQueryHistory;
    std::function<void(const Value&)> OnGetRecentContacts;
    std::function<void(const Value&)> OnRevMessageNotify;
    std::function<void(const Value&)> OnGetUserInfo;
    std::function<void(const Value&)> OnGetUserStatus;
    std::function<void(const Value&)> OnPlayCompletion;
    std::function<void(const Value&)> OnStartSendAudioMessage;
    std::function<void(const Value&)> OnTranslateTextComplete;
    std::function<void(const Value&)> OnUpdateLocation;
    std::function<void(const Value&)> OnGetNearbyObjects;
};

class VoiceSdk {
public:
    virtual ~VoiceSdk() = default;

    // Makes a new SDK object (a DesktopVoiceSdk unless a factory was set, e.g. by tests).
    static std::unique_ptr<VoiceSdk> create();
    using Factory = std::function<std::unique_ptr<VoiceSdk>()>;
    static void setFactory(Factory factory);  // empty restores the desktop stand-in

    virtual void registerHandlers(VoiceSdkHandlers handlers) = 0;
    virtual int init(const std::string& appKey, const std::string& appSecret) = 0;
    virtual int login(const std::string& userId, const std::string& password, const std::string& token) = 0;
    virtual int joinChatRoom(const std::string& roomId) = 0;
    virtual int startAudioSpeech(bool withText) = 0;
    virtual int stopAudioSpeech() = 0;
    virtual int cancleAudioMessage() = 0;
    virtual int convertAMRToWav(const std::string& amrPath, const std::string& wavPath) = 0;
    virtual int getCurrentLocation() = 0;
};

}  // namespace eng
