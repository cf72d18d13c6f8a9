/*
 * Implements the backend interface on plain containers, so a test can drive an AudioEngine and
 * then ask what it caused. Two kinds of record are kept: the current state, which stops and
 * unloads change, and the journal, which only grows until it is cleared.
 */
#pragma once
// A backend that plays nothing and remembers what would be heard: for tests and headless runs.
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace eng {

class RecordingAudioBackend final : public AudioBackend {
public:
    struct Effect {
        EffectId id = 0;
        std::string file;
        bool loop = false;
    };

    bool playMusic(const std::string& file, bool loop) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override { _paused = true; }
    void resumeMusic() override { _paused = false; }
    // Both conditions matter, since the paused flag can be set while no music is loaded.
    bool isMusicPlaying() const override { return !_music.empty() && !_paused; }
    // Repeated preloads are kept, in call order.
    void preloadMusic(const std::string& file) override { _preloadedMusic.push_back(file); }
    // Stored as given; AudioEngine has clamped it before the call.
    void setMusicVolume(float volume) override { _musicVolume = volume; }

    EffectId playEffect(const std::string& file, bool loop) override;
    void stopEffect(EffectId id) override { _playing.erase(id); }
    void stopAllEffects() override { _playing.clear(); }
    void preloadEffect(const std::string& file) override { _loaded[file] = true; }
    void unloadEffect(const std::string& file) override;
    void setEffectsVolume(float volume) override { _effectsVolume = volume; }

    // What is heard now.
    const std::string& music() const { return _music; }  // "" when none
    bool musicLoops() const { return _musicLoop; }
    bool musicPaused() const { return _paused; }
    float musicVolume() const { return _musicVolume; }
    float effectsVolume() const { return _effectsVolume; }
    std::vector<Effect> playingEffects() const;  // in the order they started
    bool isEffectLoaded(const std::string& file) const { return _loaded.count(file) > 0; }
    const std::vector<std::string>& preloadedMusic() const { return _preloadedMusic; }

    // Everything started, in order: "music:<file>", "effect:<file>".
    const std::vector<std::string>& journal() const { return _journal; }
    // Leaves the music, playing effects and loaded files as they are.
    void clearJournal() { _journal.clear(); }

private:
    std::string _music;
    bool _musicLoop = false;
    bool _paused = false;
    float _musicVolume = 1.0f;
    float _effectsVolume = 1.0f;
    EffectId _nextId = 1;
    // Nothing ends by itself here: even an effect that does not loop stays until it is stopped or
    // its file unloaded. Rising ids make the map order the start order.
    std::map<EffectId, Effect> _playing;
    // Presence is what counts; the stored value is always true.
    std::map<std::string, bool> _loaded;
    std::vector<std::string> _preloadedMusic;
    std::vector<std::string> _journal;
};

}  // namespace eng
