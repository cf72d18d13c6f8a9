#include "engine/platform/DesktopVoiceSdk.h"

#include "engine/core/Log.h"

namespace eng {

// No voice service on the desktop: every call is accepted, nothing ever answers.
int DesktopVoiceSdk::init(const std::string&, const std::string&) { return 0; }
int DesktopVoiceSdk::login(const std::string&, const std::string&, const std::string&) {
    log::info("voice chat: no voice service on the desktop");
    return 0;
}
int DesktopVoiceSdk::joinChatRoom(const std::string&) { return 0; }
int DesktopVoiceSdk::startAudioSpeech(bool) { return 0; }
int DesktopVoiceSdk::stopAudioSpeech() { return 0; }
int DesktopVoiceSdk::cancleAudioMessage() { return 0; }
int DesktopVoiceSdk::convertAMRToWav(const std::string&, const std::string&) { return -1; }
int DesktopVoiceSdk::getCurrentLocation() { return -1; }

}  // namespace eng
