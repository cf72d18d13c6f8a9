#pragma once
// Music and sound effects for the whole client. Paths are looked up through the file search
// paths; a file that is missing plays nothing and breaks nothing (one warning per path).
// Volumes are clamped to 0..1 and survive a change of backend.
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/audio/AudioBackend.h"

namespace eng {

class FileUtils;

class AudioEngine {
public:
    // Without a backend nothing plays (a recording backend is the usual one in tests).
    explicit AudioEngine(std::shared_ptr<AudioBackend> backend = nullptr, const FileUtils* files = nullptr);

    // The process-wide engine; its backend is chosen by the application (SDL_mixer in a window,
    // the recording backend headless).
    static AudioEngine& instance();

    void setBackend(std::shared_ptr<AudioBackend> backend);
    AudioBackend* backend() const { return _backend.get(); }
    void setFileUtils(const FileUtils* files) { _files = files; }

    bool playMusic(std::string_view path, bool loop = true);
    void stopMusic(bool releaseData = false);
    void pauseMusic();
    void resumeMusic();
    bool isMusicPlaying() const;
    void preloadMusic(std::string_view path);

    EffectId playEffect(std::string_view path, bool loop = false);
    void stopEffect(EffectId id);
    void stopAllEffects();
    void preloadEffect(std::string_view path);
    void unloadEffect(std::string_view path);

    void setMusicVolume(float volume);
    float musicVolume() const { return _musicVolume; }
    void setEffectsVolume(float volume);
    float effectsVolume() const { return _effectsVolume; }

private:
    std::string locate(std::string_view path);
    std::shared_ptr<AudioBackend> _backend;
    const FileUtils* _files;
    float _musicVolume = 1.0f;
    float _effectsVolume = 1.0f;
    std::set<std::string, std::less<>> _warned;
};

}  // namespace eng
