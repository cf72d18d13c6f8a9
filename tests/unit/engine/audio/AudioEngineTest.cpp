/*
 * Checks music, effects and volumes of the audio engine against files in a temporary folder. Most
 * tests use a recording backend whose state and journal show what the engine passed on, and the
 * last one plays through the real mixer on a dummy device. The engine resolves relative names to
 * installed paths before it calls a backend, and it must also work without one.
 */
#include "engine/audio/AudioEngine.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>

#include "../platform/TempFolder.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/audio/SdlMixerBackend.h"
#include "engine/platform/FileUtils.h"

using eng::AudioEngine;
using eng::RecordingAudioBackend;

namespace {

// A short silent 16-bit mono WAV.
std::string silentWav(int samples = 4410) {
    // Writes the lowest n bytes of a number with the low byte first, as WAV headers require: 44100
    // is 0xAC44 and becomes 44 AC 00 00.
    auto le = [](std::uint32_t v, int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        return s;
    };
    // Two bytes per sample: the default 4410 samples give 8820 bytes, a tenth of a second at 44100
    // Hz. The RIFF size is 36 more, as it leaves out its own first 8 bytes.
    std::uint32_t data = static_cast<std::uint32_t>(samples) * 2;
    return "RIFF" + le(36 + data, 4) + "WAVE" + "fmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(44100, 4) + le(88200, 4) +
           le(2, 2) + le(16, 2) + "data" + le(data, 4) + std::string(data, '\0');
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        files.setInstalledRoot(tmp / "installed");
        files.setWritablePath(tmp / "writable");
        for (const char* f :
             {"res/platfrom/sound/hallbg.mp3", "res/platfrom/sound/win.mp3", "res/platfrom/sound/ui_click.mp3"}) {
            // The content is WAV although the names end in .mp3, so the mixer test depends on the
            // decoder going by content.
            ASSERT_TRUE(eng::FileUtils::writeFile(tmp / (std::string("installed/") + f), silentWav()));
        }
    }
    std::string installed(const std::string& rel) { return tmp / ("installed/res/" + rel); }
    TempFolder tmp;
    eng::FileUtils files;
    std::shared_ptr<RecordingAudioBackend> backend = std::make_shared<RecordingAudioBackend>();
};

}  // namespace

TEST_F(AudioTest, MusicIsOneAtATimeAndEffectsOverlap) {
    AudioEngine audio(backend, &files);
    EXPECT_TRUE(audio.playMusic("platfrom/sound/hallbg.mp3"));
    // Starting a second piece replaces the first, and the false turns looping off.
    EXPECT_TRUE(audio.playMusic("platfrom/sound/win.mp3", false));
    EXPECT_EQ(backend->music(), installed("platfrom/sound/win.mp3"));
    EXPECT_FALSE(backend->musicLoops());

    // Each start gets its own nonzero id, even for the same file; 0 is kept for failure.
    auto a = audio.playEffect("platfrom/sound/ui_click.mp3");
    auto b = audio.playEffect("platfrom/sound/ui_click.mp3");
    EXPECT_NE(a, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(backend->playingEffects().size(), 2u);
    // Unloading a file also ends every instance of it that is still playing.
    audio.unloadEffect("platfrom/sound/ui_click.mp3");
    EXPECT_TRUE(backend->playingEffects().empty());
    audio.stopMusic();
    EXPECT_FALSE(audio.isMusicPlaying());
}

TEST_F(AudioTest, AMissingFilePlaysNothingAndBreaksNothing) {
    AudioEngine audio(backend, &files);
    ASSERT_TRUE(audio.playMusic("platfrom/sound/hallbg.mp3"));
    EXPECT_FALSE(audio.playMusic("fight14/sound/common/gamebg.mp3"));
    EXPECT_EQ(audio.playEffect("nowhere.mp3"), 0);
    audio.preloadEffect("nowhere.mp3");
    EXPECT_EQ(backend->music(), installed("platfrom/sound/hallbg.mp3"));  // the old music goes on
    // The single entry shows that the failed calls, the preload included, left no trace in the
    // backend.
    EXPECT_EQ(backend->journal(), std::vector<std::string>{"music:" + installed("platfrom/sound/hallbg.mp3")});

    AudioEngine silent(nullptr, &files);  // no backend at all
    EXPECT_FALSE(silent.playMusic("platfrom/sound/hallbg.mp3"));
    EXPECT_EQ(silent.playEffect("platfrom/sound/win.mp3"), 0);
}

TEST_F(AudioTest, VolumesAreClampedAndSurviveABackendChange) {
    AudioEngine audio(nullptr, &files);
    // Set while no backend is attached, so the engine has to remember the values, clamped to 0..1,
    // and hand them to the backend that arrives later.
    audio.setMusicVolume(0.3f);
    audio.setEffectsVolume(1.7f);
    EXPECT_FLOAT_EQ(audio.effectsVolume(), 1.0f);
    audio.setBackend(backend);
    EXPECT_FLOAT_EQ(backend->musicVolume(), 0.3f);
    EXPECT_FLOAT_EQ(backend->effectsVolume(), 1.0f);
    audio.setMusicVolume(-2.0f);
    EXPECT_FLOAT_EQ(backend->musicVolume(), 0.0f);
}

TEST_F(AudioTest, TheMixerBackendPlaysRealFilesOnTheDummyDevice) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // SDL reads the driver variable when audio is opened, so it must be set before the backend is
    // built.
    auto mixer = std::make_shared<eng::SdlMixerBackend>();
    if (!mixer->available()) GTEST_SKIP() << "no audio device, not even the dummy one";
    AudioEngine audio(mixer, &files);
    EXPECT_TRUE(audio.playMusic("platfrom/sound/hallbg.mp3"));
    EXPECT_TRUE(audio.isMusicPlaying());
    EXPECT_NE(audio.playEffect("platfrom/sound/win.mp3"), 0);
    EXPECT_NE(audio.playEffect("platfrom/sound/win.mp3"), 0);

    // This file exists but cannot be decoded, so the failure comes from the mixer and not from the
    // path lookup.
    ASSERT_TRUE(eng::FileUtils::writeFile(installed("platfrom/sound/broken.mp3"), "not audio"));
    EXPECT_EQ(audio.playEffect("platfrom/sound/broken.mp3"), 0);
    EXPECT_FALSE(audio.playMusic("platfrom/sound/broken.mp3"));
    audio.setEffectsVolume(0.5f);
    audio.stopAllEffects();
    audio.stopMusic(true);
    EXPECT_FALSE(audio.isMusicPlaying());
}
