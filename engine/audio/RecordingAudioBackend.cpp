/*
 * Keeps the recorded state in step with each start, stop and unload, without opening any file.
 */
#include "engine/audio/RecordingAudioBackend.h"

namespace eng {

bool RecordingAudioBackend::playMusic(const std::string& file, bool loop) {
    _music = file;
    _musicLoop = loop;
    _paused = false;
    _journal.push_back("music:" + file);
    return true;
}

// releaseData is ignored, as no data is held.
void RecordingAudioBackend::stopMusic(bool) {
    _music.clear();
    _musicLoop = false;
    _paused = false;
}

EffectId RecordingAudioBackend::playEffect(const std::string& file, bool loop) {
    // Ids begin at 1, leaving 0 to mean nothing played.
    EffectId id = _nextId++;
    _playing[id] = {id, file, loop};
    _loaded[file] = true;
    _journal.push_back("effect:" + file);
    return id;
}

void RecordingAudioBackend::unloadEffect(const std::string& file) {
    _loaded.erase(file);
    // Effects using the file stop too, as they do when SDL_mixer frees a chunk.
    for (auto it = _playing.begin(); it != _playing.end();) {
        it = it->second.file == file ? _playing.erase(it) : std::next(it);
    }
}

std::vector<RecordingAudioBackend::Effect> RecordingAudioBackend::playingEffects() const {
    std::vector<Effect> out;
    for (const auto& [id, e] : _playing) out.push_back(e);
    return out;
}

}  // namespace eng
