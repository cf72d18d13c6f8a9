/*
 * Turns each overridden SDK call into one line of text in the journal; the calls that return an
 * int answer with the journal's result. A test gets the journal from install() and reaches the
 * current fake through its latest pointer. Handlers are stored when registered and run only from
 * the emit methods, so an emit before registration does nothing.
 */
#include "tests/doubles/FakeVoiceSdk.h"

#include "engine/platform/FileUtils.h"

namespace eng {

FakeVoiceSdk::FakeVoiceSdk(std::shared_ptr<Journal> journal) : _journal(std::move(journal)) {
    _journal->latest = this;
    ++_journal->created;
}

FakeVoiceSdk::~FakeVoiceSdk() {
    // An older fake may be destroyed after a newer one is made: with A then B, destroying A must
    // leave latest on B.
    if (_journal->latest == this) _journal->latest = nullptr;
}

std::shared_ptr<FakeVoiceSdk::Journal> FakeVoiceSdk::install() {
    auto journal = std::make_shared<Journal>();
    // The lambda holds its own reference, so the journal lives as long as the factory does.
    VoiceSdk::setFactory([journal] { return std::make_unique<FakeVoiceSdk>(journal); });
    return journal;
}

int FakeVoiceSdk::note(std::string call) {
    _journal->calls.push_back(std::move(call));
    // Read at call time, so a test can change result between two calls.
    return _journal->result;
}

void FakeVoiceSdk::registerHandlers(VoiceSdkHandlers handlers) {
    _handlers = std::move(handlers);
    note("registerHandlers()");
}
int FakeVoiceSdk::init(const std::string& appKey, const std::string& appSecret) {
    return note("init(" + appKey + "," + appSecret + ")");
}
int FakeVoiceSdk::login(const std::string& userId, const std::string& password, const std::string& token) {
    return note("login(" + userId + "," + password + "," + token + ")");
}
int FakeVoiceSdk::joinChatRoom(const std::string& roomId) { return note("joinChatRoom(" + roomId + ")"); }
int FakeVoiceSdk::startAudioSpeech(bool withText) {
    return note(std::string("startAudioSpeech(") + (withText ? "true" : "false") + ")");
}
int FakeVoiceSdk::stopAudioSpeech() { return note("stopAudioSpeech()"); }
int FakeVoiceSdk::cancleAudioMessage() { return note("cancleAudioMessage()"); }
int FakeVoiceSdk::convertAMRToWav(const std::string& amrPath, const std::string& wavPath) {
    int result = note("convertAMRToWav(" + amrPath + "," + wavPath + ")");
    // The copy does not depend on result: a scripted error code still writes the file, and an
    // unreadable source leaves wavPath alone.
    if (_journal->convertWritesWav) {
        if (auto bytes = FileUtils::readFile(amrPath)) FileUtils::writeFile(wavPath, *bytes);
    }
    return result;
}
int FakeVoiceSdk::getCurrentLocation() { return note("getCurrentLocation()"); }

void FakeVoiceSdk::emitLogin(int result, const std::string& userId) {
    if (_handlers.OnLogin) _handlers.OnLogin(result, userId);
}
void FakeVoiceSdk::emitLogout() {
    if (_handlers.OnLogout) _handlers.OnLogout();
}
void FakeVoiceSdk::emitSpeechStatus(int result, const std::string& requestId, const std::string& url, int duration) {
    if (_handlers.OnSpeechStatus) _handlers.OnSpeechStatus(result, requestId, url, duration);
}

}  // namespace eng
