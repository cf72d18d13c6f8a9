/*
 * Tests the sound manager through the real audio engine with a backend that records what it is
 * asked to play. The fixture builds a small package tree in the temp directory, points the
 * engine's file lookup at it and removes the stored volumes, so a case can compare the full path
 * that reached the backend. Manager, engine and store are singletons: what one case sets stays for
 * the next unless SetUp, TearDown or the case itself resets it.
 */
#include "client/app/manager/SoundManager.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "client/app/models/gameConfig.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"

namespace fs = std::filesystem;

namespace {

// A package root with the sound files the cases play, and the recording backend.
class SoundManagerTest : public ::testing::Test {
protected:
    // The process id keeps test processes that run side by side out of each other's tree. Cases in
    // one process reuse the path, which TearDown has removed in between.
    fs::path root = fs::temp_directory_path() / ("sound_" + std::to_string(::getpid()));
    eng::FileUtils files;
    std::shared_ptr<eng::RecordingAudioBackend> audio = std::make_shared<eng::RecordingAudioBackend>();
    SoundManager& sm = SoundManager::Instance();

    void SetUp() override {
        // One byte of content is enough because nothing decodes the files; they just have to exist
        // under the names the tables give.
        for (auto p : {"platfrom/sound/ui_click.mp3", "platfrom/sound/hallbg.mp3", "platfrom/sound/win.mp3",
                       "platfrom/sound/bet.mp3", "yymj/sound/play_bg.mp3", "pdk/sound/pdk_bgm.mp3"}) {
            eng::FileUtils::writeFile((root / p).string(), "x");
        }
        files.setInstalledRoot(root.string());
        files.setSearchPaths({root.string() + "/"});
        eng::AudioEngine::instance().setBackend(audio);
        eng::AudioEngine::instance().setFileUtils(&files);
        auto& store = eng::UserDefault::instance();
        for (auto k : {"musicValue", "soundValue"}) store.deleteValueForKey(k);
    }
    void TearDown() override {
        // The engine outlives the fixture and was given the address of its `files` member, so both
        // links are cut before that member is destroyed.
        eng::AudioEngine::instance().setBackend(nullptr);
        eng::AudioEngine::instance().setFileUtils(nullptr);
        fs::remove_all(root);
    }
    std::string file(const char* p) { return (root / p).string(); }
};

TEST_F(SoundManagerTest, TablesNameTheFiles) {
    EXPECT_EQ(SoundManager::MUSIC.size(), 15u);
    EXPECT_EQ(SoundManager::MUSIC.at("hall_bg_music"), "platfrom/sound/hallbg.mp3");
    EXPECT_EQ(SoundManager::MUSIC.at("game_bg_tly_zone_music1"), "zaroderozuz/sound/common/gamebg.mp3");
    EXPECT_EQ(SoundManager::SOUND.at("game_star"), "platfrom/sound/gamestart.mp3");
    EXPECT_EQ(SoundManager::MJ_SOUND.at("send_card"), "mjgame/sound/opera_wall.mp3");
    EXPECT_EQ(SoundManager::CARD_GAME_SOUND.at("xipai"), "cardgame/sound/xipai.mp3");
    EXPECT_EQ(SoundManager::NIUNIU_SOUND.at("trun_card"), "niuniu/sound/common/fanpai.mp3");
    EXPECT_EQ(SoundManager::PDK_SOUND.at("dapai"), "pdk/sound/common/cupai.mp3");
    EXPECT_EQ(SoundManager::YAODIREN_SOUND, SoundManager::LANDLORDS_SOUND);
    EXPECT_EQ(SoundManager::YAODIREN_SOUND.at("xuanpai"), "landlords/sound/common/xuanpai.mp3");
    EXPECT_EQ(SoundManager::ZJH_SOUND.at("game_sha_music"), "zjh/sound/common/sha.mp3");
    EXPECT_EQ(SoundManager::LDZD_SOUND.size(), 2u);
}

TEST_F(SoundManagerTest, StoredVolumesWithDefaults) {
    struct Case {
        const char* music;  // nullptr: absent
        const char* sound;
        float wantMusic, wantSound;
    };
    // Music falls back to 0.3 and effects to 0.8 when the store holds no usable number, as with
    // "loud" and "x1". A stored "0" is a real choice and stays 0. Numbers outside 0..1 are
    // clamped: "1.5" gives 1 and "-2" gives 0.
    const std::vector<Case> cases = {
        {nullptr, nullptr, 0.3f, 0.8f}, {"", "", 0.3f, 0.8f},       {"0", nullptr, 0.0f, 0.8f},
        {"0.5", "1", 0.5f, 1.0f},       {"loud", "x1", 0.3f, 0.8f}, {"1.5", "-2", 1.0f, 0.0f},
    };
    auto& store = eng::UserDefault::instance();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.music ? c.music : "<absent>") + "/" + (c.sound ? c.sound : "<absent>"));
        store.deleteValueForKey("musicValue");
        store.deleteValueForKey("soundValue");
        if (c.music) store.setStringForKey("musicValue", c.music);
        if (c.sound) store.setStringForKey("soundValue", c.sound);
        sm.setLocalSoundVolume();
        EXPECT_FLOAT_EQ(audio->musicVolume(), c.wantMusic);
        EXPECT_FLOAT_EQ(audio->effectsVolume(), c.wantSound);
    }
}

TEST_F(SoundManagerTest, MusicReplacesEffectsOverlap) {
    sm.playClickSound();
    sm.playSoundByKey(SoundManager::SOUND.at("win"));
    sm.playSoundByKey(SoundManager::SOUND.at("bet"));
    // The click, win and bet effects sound together, whereas of the two music calls below just the
    // second file remains as the current music.
    EXPECT_EQ(audio->playingEffects().size(), 3u);
    EXPECT_EQ(audio->playingEffects()[0].file, file("platfrom/sound/ui_click.mp3"));
    sm.playBgMusicByKey(SoundManager::SOUND.at("win"));
    sm.playBgMusicByKey(SoundManager::MUSIC.at("hall_bg_music"));
    EXPECT_EQ(audio->music(), file("platfrom/sound/hallbg.mp3"));
    EXPECT_TRUE(audio->musicLoops());
    sm.playSoundByKey("platfrom/sound/missing.mp3");  // plays nothing, breaks nothing
    EXPECT_EQ(audio->playingEffects().size(), 3u);
}

TEST_F(SoundManagerTest, GameMusicChoiceIsStoredPerGame) {
    const int yymj = gameConfig::gameId::YYMJ;
    auto& store = eng::UserDefault::instance();
    store.deleteValueForKey("SOUNDMANAGER_GAME_BGM_" + std::to_string(yymj));
    EXPECT_EQ(sm.getGameBgm(yymj), 1);
    sm.playGameBgm(yymj);
    EXPECT_EQ(audio->music(), file("yymj/sound/play_bg.mp3"));

    sm.setGameBgm(yymj, 2);
    // The choice is stored as text under a key ending in the game id, here 8857 for YYMJ.
    EXPECT_EQ(store.getStringForKey("SOUNDMANAGER_GAME_BGM_8857"), "2");
    sm.playGameBgm(std::to_string(yymj));
    EXPECT_EQ(audio->music(), file("pdk/sound/pdk_bgm.mp3"));

    // Text that is not a number falls back to choice 1, the same value as for a missing key.
    store.setStringForKey("SOUNDMANAGER_GAME_BGM_8857", "abc");
    EXPECT_EQ(sm.getGameBgm(yymj), 1);

    // Outside the list, or a game without one: nothing plays.
    audio->stopMusic(false);
    sm.setGameBgm(yymj, 7);
    sm.playGameBgm(yymj);
    sm.playGameBgm(gameConfig::gameId::PDK);
    EXPECT_EQ(audio->music(), "");
}

TEST_F(SoundManagerTest, VoiceTypeForThePacks) {
    // Expects the manager's starting value, so no earlier case in the process may set the voice
    // type.
    EXPECT_EQ(sm.getVoiceType(), 1);
    sm.setVoiceType(2);
    EXPECT_EQ(sm.getVoiceType(), 2);
}

}  // namespace
