/*
 * Plays sound through SDL_mixer, with one loaded music object and a cache of effect chunks by
 * file. _open becomes true only when the constructor has finished, and the other methods check it
 * before touching the mixer. Effect ids are our own numbers mapped to channels, because SDL_mixer
 * reuses a channel once its sound has ended. Music and chunks are owned here as raw pointers and
 * must be freed before the audio device closes.
 */
#include "engine/audio/SdlMixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace eng {
namespace {
// Both the starting number of channels and the step by which playEffect adds more.
constexpr int kChannels = 16;
// The content decides the decoder, not the name: a file may carry another format than its
// extension says.
Mix_Music* loadMusic(const std::string& file) {
    SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
    // The 1 hands the stream to SDL_mixer, which closes it even when loading fails.
    return rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
}
int mixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }
}  // namespace

SdlMixerBackend::SdlMixerBackend() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::warn(std::string("audio unavailable: ") + SDL_GetError());
        return;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log::warn(std::string("audio device not opened: ") + Mix_GetError());
        // Balances the SDL_InitSubSystem above, since the destructor returns early when _open is
        // false.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(kChannels);
    _open = true;
}

SdlMixerBackend::~SdlMixerBackend() {
    if (!_open) return;
    // Playback stops first, then the data is freed, and only then is the device closed.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (_music) Mix_FreeMusic(static_cast<Mix_Music*>(_music));
    for (auto& [file, c] : _chunks) Mix_FreeChunk(static_cast<Mix_Chunk*>(c));
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlMixerBackend::playMusic(const std::string& file, bool loop) {
    if (!_open) return false;
    // Music that is still loaded is started again without reading the file.
    if (!_music || file != _musicFile) {
        // Loaded before the old music is halted, so a file that fails to load leaves the current
        // music playing.
        Mix_Music* next = loadMusic(file);
        if (!next) {
            log::warn("music not loaded: " + file + ": " + Mix_GetError());
            return false;
        }
        Mix_HaltMusic();
        if (_music) Mix_FreeMusic(static_cast<Mix_Music*>(_music));
        _music = next;
        _musicFile = file;
    }
    // Mix_PlayMusic counts plays while Mix_PlayChannel counts repeats, so playing once is 1 here
    // and 0 in playEffect.
    return Mix_PlayMusic(static_cast<Mix_Music*>(_music), loop ? -1 : 1) == 0;
}

void SdlMixerBackend::stopMusic(bool releaseData) {
    if (!_open) return;
    Mix_HaltMusic();
    if (releaseData && _music) {
        Mix_FreeMusic(static_cast<Mix_Music*>(_music));
        _music = nullptr;
        _musicFile.clear();
    }
}

void SdlMixerBackend::pauseMusic() {
    if (_open) Mix_PauseMusic();
}
void SdlMixerBackend::resumeMusic() {
    if (_open) Mix_ResumeMusic();
}
bool SdlMixerBackend::isMusicPlaying() const { return _open && Mix_PlayingMusic() && !Mix_PausedMusic(); }

void SdlMixerBackend::preloadMusic(const std::string& file) {
    if (!_open || file == _musicFile) return;
    // Paused music also counts as playing for SDL_mixer, so it is kept as well.
    if (Mix_PlayingMusic()) return;  // the playing one stays
    Mix_Music* next = loadMusic(file);
    if (!next) return;
    if (_music) Mix_FreeMusic(static_cast<Mix_Music*>(_music));
    _music = next;
    _musicFile = file;
}

void SdlMixerBackend::setMusicVolume(float volume) {
    if (_open) Mix_VolumeMusic(mixVolume(volume));
}

// The cache owns the returned chunk. A failed load is not remembered, so the next call tries the
// file again.
void* SdlMixerBackend::chunk(const std::string& file) {
    auto it = _chunks.find(file);
    if (it != _chunks.end()) return it->second;
    Mix_Chunk* c = Mix_LoadWAV(file.c_str());
    if (!c) {
        log::warn("sound not loaded: " + file + ": " + Mix_GetError());
        return nullptr;
    }
    _chunks[file] = c;
    return c;
}

EffectId SdlMixerBackend::playEffect(const std::string& file, bool loop) {
    if (!_open) return 0;
    auto* c = static_cast<Mix_Chunk*>(chunk(file));
    if (!c) return 0;
    int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (channel < 0) {  // every channel busy: make room rather than stay silent
        // Passing -1 only asks for the current count, so a first overflow goes from 16 channels to
        // 32.
        Mix_AllocateChannels(Mix_AllocateChannels(-1) + kChannels);
        // New channels start at full volume and need the current setting.
        Mix_Volume(-1, _effectsVolume);
        channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
        if (channel < 0) return 0;
    }
    Mix_Volume(channel, _effectsVolume);
    // Drops ids of sounds that ended on this channel. If effect 3 had used channel 5 and effect 9
    // now gets it, stopEffect(3) must not silence effect 9.
    for (auto it = _effectChannel.begin(); it != _effectChannel.end();) {
        it = it->second == channel ? _effectChannel.erase(it) : std::next(it);
    }
    EffectId id = _nextId++;
    _effectChannel[id] = channel;
    _channelFile[channel] = file;
    return id;
}

void SdlMixerBackend::stopEffect(EffectId id) {
    auto it = _effectChannel.find(id);
    if (!_open || it == _effectChannel.end()) return;
    Mix_HaltChannel(it->second);
    _effectChannel.erase(it);
}

void SdlMixerBackend::stopAllEffects() {
    if (_open) Mix_HaltChannel(-1);
    _effectChannel.clear();
}

void SdlMixerBackend::preloadEffect(const std::string& file) {
    if (_open) chunk(file);
}

void SdlMixerBackend::unloadEffect(const std::string& file) {
    auto it = _chunks.find(file);
    if (!_open || it == _chunks.end()) return;
    Mix_FreeChunk(static_cast<Mix_Chunk*>(it->second));  // halts the channels playing it
    _chunks.erase(it);
}

void SdlMixerBackend::setEffectsVolume(float volume) {
    // Kept even when the device is closed; playEffect applies it to the channel it gets.
    _effectsVolume = mixVolume(volume);
    if (_open) Mix_Volume(-1, _effectsVolume);
}

}  // namespace eng
