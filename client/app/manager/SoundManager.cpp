/*
 * Keeps tables from sound names to files and hands playback to the audio engine. Volumes and each
 * game's chosen music live as text in the user store: setLocalSoundVolume reads the volumes and
 * applies them, while the play methods do not look at them. For a game's music, playGameBgm takes
 * the position from getGameBgm and uses it to pick a file from gameBgmCfg.
 */
#include "client/app/manager/SoundManager.h"

#include <climits>

#include "client/app/manager/GameManager.h"
#include "client/app/models/gameConfig.h"
#include "client/rcs/ValueReader.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/UserDefault.h"

// Most paths begin with a game's own folder, and the two tly entries share one file. The spelling
// "platfrom" is part of the hall's path, so it can change only together with the folder.
const SoundManager::Table SoundManager::MUSIC = {
    {"hall_bg_music", "platfrom/sound/hallbg.mp3"},
    {"game_bg_tly_music1", "zaroderozuz/sound/common/gamebg.mp3"},
    {"game_bg_tly_zone_music1", "zaroderozuz/sound/common/gamebg.mp3"},
    {"game_bg_d14_music1", "fight14/sound/common/gamebg.mp3"},
    {"game_bg_dn_music1", "niuniu/sound/douniu.mp3"},
    {"game_bg_ebg_music1", "erbagang/sound/majiang.mp3"},
    {"game_bg_gamj_music1", "gamj/sound/play_bg.mp3"},
    {"game_bg_gz_music1", "gz/sound/gz_bgm.mp3"},
    {"game_bg_mj_music1", "scmj/sound/play_bg.mp3"},
    {"game_bg_pdk_music1", "pdk/sound/pdk_bgm.mp3"},
    {"game_bg_psdss_music1", "psdss/sound/common/gamebg.mp3"},
    {"game_bg_rcmj_music1", "rcmj/sound/play_bg.mp3"},
    {"game_bg_wzq_music1", "wzq/sound/wuziqi.mp3"},
    {"game_bg_ydr_music1", "yaodiren/sound/common/gamebg.mp3"},
    {"game_bg_zjh_music1", "zjh/sound/zhajinhua.mp3"},
};

// Effects that belong to no single game, all from the hall's folder.
const SoundManager::Table SoundManager::SOUND = {
    {"bet", "platfrom/sound/bet.mp3"},
    {"game_over", "platfrom/sound/gameover.mp3"},
    {"game_star", "platfrom/sound/gamestart.mp3"},
    {"loss", "platfrom/sound/lose.mp3"},
    {"naozhong", "platfrom/sound/naozhong.mp3"},
    {"tongchi", "platfrom/sound/tongchi.mp3"},
    {"tongpei", "platfrom/sound/tongpei.mp3"},
    {"win", "platfrom/sound/win.mp3"},
};

// Effects from the shared "mjgame" pack, which several games in GameManager's registry list as an
// extra pack. They need that pack installed as well as the game's own.
const SoundManager::Table SoundManager::MJ_SOUND = {
    {"hu", "mjgame/sound/hu.mp3"},
    {"mjout", "mjgame/sound/mjout.mp3"},
    {"send_card", "mjgame/sound/opera_wall.mp3"},
    {"touchmj", "mjgame/sound/mopai.mp3"},
};

// The same arrangement for the shared "cardgame" pack.
const SoundManager::Table SoundManager::CARD_GAME_SOUND = {
    {"baojing", "cardgame/sound/baojing.mp3"}, {"bomb", "cardgame/sound/bomb.mp3"},
    {"chupai", "cardgame/sound/chupai.mp3"},   {"fapai", "cardgame/sound/fapai.mp3"},
    {"xipai", "cardgame/sound/xipai.mp3"},     {"xuanpai", "cardgame/sound/xuanpai.mp3"},
};

// The keys bet, loss and win also occur in SOUND but name other files here, so the choice of table
// decides what is heard.
const SoundManager::Table SoundManager::NIUNIU_SOUND = {
    {"bet", "niuniu/sound/common/bet.mp3"},
    {"fa_pai", "niuniu/sound/common/fapai.mp3"},
    {"loss", "niuniu/sound/common/loss.mp3"},
    {"plase_bet", "niuniu/sound/common/plase_bet.mp3"},
    {"plase_rob", "niuniu/sound/common/plase_rob.mp3"},
    {"rob_sound", "niuniu/sound/common/rob_sound.mp3"},
    {"sure_host", "niuniu/sound/common/sure_host.mp3"},
    {"trun_card", "niuniu/sound/common/fanpai.mp3"},
    {"win", "niuniu/sound/common/win.mp3"},
};

// PDK_SOUND, GZ_SOUND and LANDLORDS_SOUND use the same three keys, so code can switch games by
// switching tables. A new key has to go into each of them to keep that true.
const SoundManager::Table SoundManager::PDK_SOUND = {
    {"dapai", "pdk/sound/common/cupai.mp3"},
    {"fapai", "pdk/sound/common/fapai.mp3"},
    {"xuanpai", "pdk/sound/common/xuanpai.mp3"},
};

const SoundManager::Table SoundManager::GZ_SOUND = {
    {"dapai", "gz/sound/common/cupai.mp3"},
    {"fapai", "gz/sound/common/fapai.mp3"},
    {"xuanpai", "gz/sound/common/xuanpai.mp3"},
};

// Has to stay above YAODIREN_SOUND, which copies it. Static objects of one source file are
// initialised from top to bottom, and a copy placed earlier would read a map that is not built
// yet.
const SoundManager::Table SoundManager::LANDLORDS_SOUND = {
    {"dapai", "landlords/sound/common/cupai.mp3"},
    {"fapai", "landlords/sound/common/fapai.mp3"},
    {"xuanpai", "landlords/sound/common/xuanpai.mp3"},
};

// The same three files as the landlords game.
const SoundManager::Table SoundManager::YAODIREN_SOUND = SoundManager::LANDLORDS_SOUND;

const SoundManager::Table SoundManager::ZJH_SOUND = {
    {"game_fapai_music", "zjh/sound/effect/fapai.mp3"},
    {"game_pk_effect_music", "zjh/sound/effect/pk_effect.mp3"},
    {"game_sha_music", "zjh/sound/common/sha.mp3"},
};

const SoundManager::Table SoundManager::XIN_HUA_PHZ_SOUND = {
    {"fapai", "phzgame/sound/game/fapai.mp3"},
};

const SoundManager::Table SoundManager::LDZD_SOUND = {
    {"feiji", "ldzhadan/sound/common/feiji.mp3"},
    {"shunzi", "ldzhadan/sound/common/shunzi.mp3"},
};

SoundManager& SoundManager::Instance() {
    static SoundManager instance;
    return instance;
}

// A stored "0" is a valid number and stays 0, so a muted player is not given the fallback. The
// range is not limited here.
float SoundManager::readVolume(std::string_view stored, float fallback) {
    auto v = values::numberOf(stored);
    return v ? static_cast<float>(*v) : fallback;
}

void SoundManager::playClickSound() { eng::AudioEngine::instance().playEffect(CLICK_SOUND); }

// Takes a file path, not a key of the tables above; playGameBgm passes an entry of gameBgmCfg.
void SoundManager::playBgMusicByKey(std::string_view path) { eng::AudioEngine::instance().playMusic(path, true); }

void SoundManager::playSoundByKey(std::string_view path) { eng::AudioEngine::instance().playEffect(path); }

// Has to run again after the stored texts change, because the engine keeps the volumes it was last
// given. Without stored values music gets 0.3 and effects 0.8.
void SoundManager::setLocalSoundVolume() {
    auto& store = eng::UserDefault::instance();
    auto& audio = eng::AudioEngine::instance();
    audio.setMusicVolume(readVolume(store.getStringForKey(MUSIC_KEY), DEFAULT_MUSIC_VOLUME));
    audio.setEffectsVolume(readVolume(store.getStringForKey(SOUND_KEY), DEFAULT_SOUND_VOLUME));
}

namespace {
// Used for both reading and writing, so the two cannot drift apart. Id 7 gives
// "SOUNDMANAGER_GAME_BGM_7".
std::string gameBgmKey(const eng::Value& gameId) {
    auto id = GameManager::toGameId(gameId);
    return std::string(SoundManager::GAME_BGM_KEY) + (id ? std::to_string(*id) : std::string());
}
}  // namespace

// The position counts from 1. An absent or unreadable text gives 1, and so does a number too large
// for int, which is checked before the cast can cut it.
int SoundManager::getGameBgm(const eng::Value& gameId) const {
    auto v = values::integerOf(eng::UserDefault::instance().getStringForKey(gameBgmKey(gameId)));
    return v && *v >= INT_MIN && *v <= INT_MAX ? static_cast<int>(*v) : 1;
}

// Stores the position unchecked; playGameBgm compares it with the length of the game's list.
void SoundManager::setGameBgm(const eng::Value& gameId, int position) {
    eng::UserDefault::instance().setStringForKey(gameBgmKey(gameId), std::to_string(position));
}

// Starts nothing when the id is unreadable, the game has no music list or the stored position lies
// outside it. With three tracks, position 3 plays index 2 and position 4 leaves the music as it
// is.
void SoundManager::playGameBgm(const eng::Value& gameId) {
    auto id = GameManager::toGameId(gameId);
    if (!id) return;
    const auto& cfg = gameConfig::gameConfig().gameBgmCfg;
    auto it = cfg.find(static_cast<int>(*id));
    if (it == cfg.end()) return;
    const int pos = getGameBgm(gameId);
    // Position 0 must be caught here, since the unsigned index below would wrap when 1 is taken
    // off.
    if (pos < 1 || static_cast<std::size_t>(pos) > it->second.size()) return;
    playBgMusicByKey(it->second[static_cast<std::size_t>(pos) - 1]);
}
