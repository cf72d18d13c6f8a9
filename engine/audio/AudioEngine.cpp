/*
 * Forwards music and effect calls to a replaceable backend, turning paths into real files on the
 * way. Play and preload calls go through locate, which returns an empty string for a missing file,
 * so the backend is not called for it. Without a backend, calls do nothing and the play methods
 * return false or 0. The volumes are kept here as well, so they can be set before a backend
 * exists.
 */
#include "engine/audio/AudioEngine.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"

namespace eng {
namespace {
float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

AudioEngine::AudioEngine(std::shared_ptr<AudioBackend> backend, const FileUtils* files)
    : _backend(std::move(backend)), _files(files) {}

// Starts with no backend, so it stays silent until setBackend is called.
AudioEngine& AudioEngine::instance() {
    static AudioEngine engine(nullptr, &FileUtils::instance());
    return engine;
}

// The new backend gets the stored volumes at once. Music, running effects and preloaded files are
// not carried over from the old one.
void AudioEngine::setBackend(std::shared_ptr<AudioBackend> backend) {
    _backend = std::move(backend);
    if (_backend) {
        _backend->setMusicVolume(_musicVolume);
        _backend->setEffectsVolume(_effectsVolume);
    }
}

std::string AudioEngine::locate(std::string_view path) {
    const FileUtils& files = _files ? *_files : FileUtils::instance();
    auto full = files.resolve(path);
    if (full && FileUtils::attributes(*full).isFile) return *full;
    // insert reports true only the first time a path is seen, so a sound asked for repeatedly logs
    // once.
    if (_warned.insert(std::string(path)).second) log::warn("sound file missing: " + std::string(path));
    return {};
}

bool AudioEngine::playMusic(std::string_view path, bool loop) {
    if (!_backend) return false;
    std::string file = locate(path);
    if (file.empty()) return false;
    return _backend->playMusic(file, loop);
}

void AudioEngine::stopMusic(bool releaseData) {
    if (_backend) _backend->stopMusic(releaseData);
}
void AudioEngine::pauseMusic() {
    if (_backend) _backend->pauseMusic();
}
void AudioEngine::resumeMusic() {
    if (_backend) _backend->resumeMusic();
}
bool AudioEngine::isMusicPlaying() const { return _backend && _backend->isMusicPlaying(); }

void AudioEngine::preloadMusic(std::string_view path) {
    if (!_backend) return;
    if (std::string file = locate(path); !file.empty()) _backend->preloadMusic(file);
}

EffectId AudioEngine::playEffect(std::string_view path, bool loop) {
    if (!_backend) return 0;
    std::string file = locate(path);
    if (file.empty()) return 0;
    return _backend->playEffect(file, loop);
}

void AudioEngine::stopEffect(EffectId id) {
    // Id 0 means nothing played, so the result of a failed playEffect can be passed here.
    if (_backend && id != 0) _backend->stopEffect(id);
}
void AudioEngine::stopAllEffects() {
    if (_backend) _backend->stopAllEffects();
}

void AudioEngine::preloadEffect(std::string_view path) {
    if (!_backend) return;
    if (std::string file = locate(path); !file.empty()) _backend->preloadEffect(file);
}

void AudioEngine::unloadEffect(std::string_view path) {
    if (!_backend) return;
    // Resolves directly instead of through locate, so unloading a missing sound logs no warning.
    const FileUtils& files = _files ? *_files : FileUtils::instance();
    if (auto full = files.resolve(path)) _backend->unloadEffect(*full);
}

void AudioEngine::setMusicVolume(float volume) {
    // The clamped value is kept even without a backend: 1.5 is stored as 1.0 and handed over by a
    // later setBackend.
    _musicVolume = clamp01(volume);
    if (_backend) _backend->setMusicVolume(_musicVolume);
}

void AudioEngine::setEffectsVolume(float volume) {
    _effectsVolume = clamp01(volume);
    if (_backend) _backend->setEffectsVolume(_effectsVolume);
}

}  // namespace eng
