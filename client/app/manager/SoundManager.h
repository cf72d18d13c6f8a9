#pragma once
// The client's sound table: named sound files of the hall and the games, the click sound,
// background music and effects at the volumes the player stored, and each game's chosen music.
#include <map>
#include <string>
#include <string_view>

#include "engine/platform/Value.h"

class SoundManager {
public:
    using Table = std::map<std::string, std::string, std::less<>>;

    static SoundManager& Instance();

    static const Table MUSIC;
    static const Table SOUND;
    static const Table MJ_SOUND;
    static const Table CARD_GAME_SOUND;
    static const Table NIUNIU_SOUND;
    static const Table PDK_SOUND;
    static const Table GZ_SOUND;
    static const Table LANDLORDS_SOUND;
    static const Table YAODIREN_SOUND;
    static const Table ZJH_SOUND;
    static const Table XIN_HUA_PHZ_SOUND;
    static const Table LDZD_SOUND;

    static constexpr std::string_view CLICK_SOUND = "platfrom/sound/ui_click.mp3";
    static constexpr std::string_view MUSIC_KEY = "musicValue";
    static constexpr std::string_view SOUND_KEY = "soundValue";
    static constexpr std::string_view GAME_BGM_KEY = "SOUNDMANAGER_GAME_BGM_";
    static constexpr float DEFAULT_MUSIC_VOLUME = 0.3f;
    static constexpr float DEFAULT_SOUND_VOLUME = 0.8f;

    void playClickSound();
    void playBgMusicByKey(std::string_view path);
    void playSoundByKey(std::string_view path);
    void setLocalSoundVolume();

    // The game id as a number or a text of digits, as the packs pass it.
    void playGameBgm(const eng::Value& gameId);
    int getGameBgm(const eng::Value& gameId) const;
    void setGameBgm(const eng::Value& gameId, int position);

    void setVoiceType(const eng::Value& v) { _voiceType = v; }
    const eng::Value& getVoiceType() const { return _voiceType; }
    void playSexSound(const eng::Value&, const eng::Value&) {}

    // The stored volumes, defaults for absent, empty or non-numeric texts.
    static float readVolume(std::string_view stored, float fallback);

private:
    SoundManager() = default;
    eng::Value _voiceType = 1;
};
