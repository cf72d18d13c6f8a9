#pragma once
// What plays the sound. Paths reach a backend already resolved to real files.
#include <string>

namespace eng {

using EffectId = int;  // 0: nothing played

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // One music at a time: a new one replaces the old.
    virtual bool playMusic(const std::string& file, bool loop) = 0;
    virtual void stopMusic(bool releaseData) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual bool isMusicPlaying() const = 0;
    virtual void preloadMusic(const std::string& file) = 0;
    virtual void setMusicVolume(float volume) = 0;  // 0..1

    // Effects overlap. 0 when nothing could be played.
    virtual EffectId playEffect(const std::string& file, bool loop) = 0;
    virtual void stopEffect(EffectId id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void preloadEffect(const std::string& file) = 0;
    virtual void unloadEffect(const std::string& file) = 0;
    virtual void setEffectsVolume(float volume) = 0;  // 0..1
};

}  // namespace eng
