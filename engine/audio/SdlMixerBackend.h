#pragma once
// SDL_mixer: one music stream, effects on mixing channels. When the audio device cannot be
// opened the backend stays silent (available() is false) and every call is harmless.
#include <map>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace eng {

class SdlMixerBackend final : public AudioBackend {
public:
    SdlMixerBackend();
    ~SdlMixerBackend() override;
    SdlMixerBackend(const SdlMixerBackend&) = delete;
    SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

    bool available() const { return _open; }

    bool playMusic(const std::string& file, bool loop) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;
    void preloadMusic(const std::string& file) override;
    void setMusicVolume(float volume) override;

    EffectId playEffect(const std::string& file, bool loop) override;
    void stopEffect(EffectId id) override;
    void stopAllEffects() override;
    void preloadEffect(const std::string& file) override;
    void unloadEffect(const std::string& file) override;
    void setEffectsVolume(float volume) override;

private:
    void* chunk(const std::string& file);  // Mix_Chunk*, cached
    bool _open = false;
    void* _music = nullptr;  // Mix_Music*
    std::string _musicFile;
    std::map<std::string, void*> _chunks;
    std::map<int, std::string> _channelFile;  // channel -> file, to map ids back
    std::map<EffectId, int> _effectChannel;
    EffectId _nextId = 1;
    int _effectsVolume = 128;
};

}  // namespace eng
