/*
 * Runs the voice chat manager against a fake SDK, HTTP client and audio backend, and checks what
 * it asks of each. Recording goes from login through start and stop to a speech status event,
 * which becomes a chat message on the current game's socket. Playback goes the other way: a text
 * of id, address and duration is parsed, downloaded, converted and played. The manager and the
 * services it uses are process-wide, so the fixture installs the fakes before each test and takes
 * them out afterwards.
 */
#include "client/app/manager/YimManager.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "client/app/manager/DataManager.h"
#include "client/app/manager/GameManager.h"
#include "client/app/models/gameConfig.h"
#include "client/common/other/PbSocket.h"
#include "client/config.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "tests/doubles/FakeHttpClient.h"
#include "tests/doubles/FakeVoiceSdk.h"

namespace fs = std::filesystem;

namespace {

// Stands in for a game connection and keeps the arguments of each chat message, so nothing has to
// be sent.
struct ChatSocket : PbSocket {
    std::vector<std::tuple<int, std::string, int>> sent;
    void sendChatMsg(int type, const std::string& msg, int chanel) override { sent.emplace_back(type, msg, chanel); }
};

class YimManagerTest : public ::testing::Test {
protected:
    // The process id keeps test processes that run at the same time out of each other's directory,
    // which TearDown deletes.
    fs::path root = fs::temp_directory_path() / ("yim_" + std::to_string(::getpid()));
    std::shared_ptr<eng::FakeVoiceSdk::Journal> sdk;
    std::shared_ptr<eng::FakeHttpClient> http = std::make_shared<eng::FakeHttpClient>();
    std::shared_ptr<eng::RecordingAudioBackend> audio = std::make_shared<eng::RecordingAudioBackend>();
    // One instance serves the whole process, so login state can carry over from an earlier test.
    // Tests that need a login make their own.
    YimManager& yim = YimManager::Instance();

    void SetUp() override {
        eng::Director::resetForTests();
        fs::create_directories(root);
        eng::FileUtils::instance().setWritablePath(root.string());
        // Must come before yim.init, which creates a new SDK object; the journal then reaches that
        // object through latest.
        sdk = eng::FakeVoiceSdk::install();
        eng::HttpClient::setShared(http);
        eng::AudioEngine::instance().setBackend(audio);
        config::Settings s;
        s.extra = {{"voiceAppKey", "KEY"}, {"voiceAppSecret", "SECRET"}, {"voicePassword", "PW"}};
        config::setSettings(s);
    }
    // Undoes the global settings, so that later tests don't reach this fixture's fakes or its
    // deleted directory.
    void TearDown() override {
        eng::VoiceSdk::setFactory(nullptr);
        eng::HttpClient::setShared(nullptr);
        eng::AudioEngine::instance().setBackend(nullptr);
        config::setSettings({});
        fs::remove_all(root);
    }
    // Brings the manager to an accepted login, then empties the journal. The init, login and room
    // calls would otherwise stand in front of the calls a test wants to compare.
    void loggedIn() {
        yim.init("1001");
        sdk->latest->emitLogin(0, "1001");
        sdk->calls.clear();
    }
};

TEST_F(YimManagerTest, InitRegistersHandlersThenLogsInWithTheSettings) {
    yim.init("1001");
    ASSERT_NE(sdk->latest, nullptr);
    // Guards the size() - 2 below, which would wrap round to a huge index on a shorter journal.
    // Calls ahead of the last two are left open.
    ASSERT_GE(sdk->calls.size(), 2u);
    EXPECT_EQ(sdk->calls[sdk->calls.size() - 2], "init(KEY,SECRET)");
    EXPECT_EQ(sdk->calls.back(), "login(1001,PW,)");
    const auto& h = sdk->latest->handlers();
    EXPECT_TRUE(h.OnLogin && h.OnLogout && h.OnSpeechStatus && h.OnGetNearbyObjects && h.OnGetUserStatus);
    EXPECT_FALSE(h.OnStartSendAudioMessage);
    // A new SDK object at each init.
    yim.init("1001");
    EXPECT_EQ(sdk->created, 2);
}

TEST_F(YimManagerTest, OnlyAnAcceptedLoginCounts) {
    auto& dm = DataManager::Instance();
    yim.init("1001");
    sdk->calls.clear();
    sdk->latest->emitLogin(1, "1001");
    EXPECT_FALSE(dm.getIsYVsdkLogin());
    // A refused login must not join the room either; the join is made from the login callback, not
    // from init.
    EXPECT_TRUE(sdk->calls.empty());
    sdk->latest->emitLogin(0, "1001");
    EXPECT_TRUE(dm.getIsYVsdkLogin());
    EXPECT_EQ(sdk->calls, std::vector<std::string>{"joinChatRoom(room_id)"});
    sdk->latest->emitLogout();
    EXPECT_FALSE(dm.getIsYVsdkLogin());
}

TEST_F(YimManagerTest, RecordingNeedsTheLoginButVolumesAreAlwaysRestored) {
    eng::UserDefault::instance().setStringForKey("musicValue", "0.2");
    // Silencing the music first makes the later 0.2 proof that stopping restored the stored value,
    // not that it had never changed.
    eng::AudioEngine::instance().setMusicVolume(0);
    yim.init("1001");  // the SDK exists, the login has not been reported yet
    sdk->calls.clear();
    yim.starVoice();
    yim.stopVoive();
    EXPECT_TRUE(sdk->calls.empty());
    EXPECT_FLOAT_EQ(audio->musicVolume(), 0.2f);

    loggedIn();
    eng::AudioEngine::instance().setMusicVolume(0);
    yim.starVoice();
    // Cancel and stop are two ways to end a recording, and each must reach the SDK as its own
    // call.
    yim.cancleVoive();
    yim.starVoice();
    yim.stopVoive();
    EXPECT_EQ(sdk->calls, (std::vector<std::string>{"startAudioSpeech(false)", "cancleAudioMessage()",
                                                    "startAudioSpeech(false)", "stopAudioSpeech()"}));
    EXPECT_FLOAT_EQ(audio->musicVolume(), 0.2f);
}

TEST_F(YimManagerTest, UploadedClipIsAnnouncedOnTheGameSocket) {
    loggedIn();
    auto& dm = DataManager::Instance();
    dm.setGameId(gameConfig::gameId::HALL);
    sdk->latest->emitSpeechStatus(0, "req_1", "http://voice.example/c.amr", 3);  // lobby: log only

    auto socket = std::make_shared<ChatSocket>();
    // Registered under the game that becomes current on the next line, since the message goes to
    // the socket of the current game.
    GameManager::Instance().setSocket(gameConfig::gameId::PDK, socket);
    dm.setGameId(gameConfig::gameId::PDK);
    sdk->latest->emitSpeechStatus(5, "req_2", "http://voice.example/d.amr", 2);  // failed recording
    sdk->latest->emitSpeechStatus(0, "req_3", "http://voice.example/e.amr", 4);
    // The message joins its fields with commas, so a comma in the id would make four fields out of
    // three.
    sdk->latest->emitSpeechStatus(0, "bad,id", "http://voice.example/f.amr", 4);  // unusable: not sent
    ASSERT_EQ(socket->sent.size(), 1u);
    // The text is id, address and duration, the same form that playVoice takes apart at the
    // receiving end.
    EXPECT_EQ(socket->sent[0], std::make_tuple(4, std::string("req_3,http://voice.example/e.amr,4"), 3));
    // GameManager outlives the test and would otherwise keep this socket for the tests that expect
    // none.
    GameManager::Instance().removeSocket(gameConfig::gameId::PDK);
}

// Without a socket only the log line, naming the game by its number, also when the context
// holds no game at all.
TEST_F(YimManagerTest, NoSocketLogsTheGameByNumber) {
    loggedIn();
    std::vector<std::string> lines;
    // The sink writes to a local vector, so it has to be removed before the function ends.
    eng::log::setSink([&](eng::log::Level, std::string_view l) { lines.emplace_back(l); });
    const std::pair<eng::Value, const char*> cases[] = {
        {gameConfig::gameId::HALL, "没有拿到0得socket"},
        {gameConfig::gameId::NULL_, "没有拿到-1得socket"},
        {eng::Value(), "没有拿到-1得socket"},
        {"8851", "没有拿到8851得socket"},
    };
    for (const auto& [gameId, line] : cases) {
        // Each case expects exactly one line, so the lines of the previous one must go.
        lines.clear();
        DataManager::Instance().setGameId(gameId);
        sdk->latest->emitSpeechStatus(0, "req_1", "http://voice.example/c.amr", 3);
        EXPECT_EQ(lines, std::vector<std::string>{line}) << gameId.dump();
    }
    eng::log::setSink(nullptr);
    DataManager::Instance().setGameId(gameConfig::gameId::NULL_);
}

// Another player's text names a file and an address: nothing outside "voice/", only web
// addresses, a numeric duration, and never a request for a text that fails these.
TEST_F(YimManagerTest, HostileVoiceTextsFailWithoutARequest) {
    // Each text breaks a rule: the id's characters or length, the address's scheme or form, the
    // duration, or the count of three fields. 1e400 is written like a number but is too large for
    // a double. The last entry gives its length, 17, because a plain C string would end at the
    // embedded zero and lose the rest.
    const std::vector<std::string> texts = {
        "",
        "../../etc/passwd,http://a/b,3",
        "a/b,http://a/b,3",
        "..,http://a/b,3",
        "a.b,http://a/b,3",
        std::string(65, 'a') + ",http://a/b,3",
        "id,ftp://a/b,3",
        "id,file:///etc/passwd,3",
        "id,//a/b,3",
        "id,http://a b,3",
        "id,,3",
        "id,http://a/b,",
        "id,http://a/b,abc",
        "id,http://a/b,-1",
        "id,http://a/b,1e400",
        "id,http://a/b,3,extra",
        "id,http://a/b",
        std::string("id\0x,http://a/b,3", 17),
    };
    for (const auto& t : texts) {
        SCOPED_TRACE(t);
        int fails = 0, ready = 0;
        yim.playVoice(
            t, [&](double, const std::string&, const std::string&) { ++ready; }, [&] { ++fails; });
        // Checked without polling, so the failure callback has to run before playVoice returns,
        // and exactly once.
        EXPECT_EQ(fails, 1);
        EXPECT_EQ(ready, 0);
    }
    EXPECT_TRUE(http->requests().empty());
    // The text is judged before any work on disk: not even the directory is created.
    EXPECT_FALSE(fs::exists(root / "voice"));
    // The counterpart that must pass, so the cases above can't succeed by everything being
    // refused. It has upper and lower case, a dash, an underscore and digits in the id, a query in
    // the address and a fractional duration.
    EXPECT_TRUE(YimManager::parseVoiceText("A-z_09,https://v.example/x.amr?sig=1,2.5").has_value());
}

TEST_F(YimManagerTest, FailedDownloadOrConversionIsNeverReady) {
    loggedIn();
    struct Case {
        const char* name;
        long status;  // 0: transport failure
        bool convertWrites;
        int sdkResult;
    };
    // The first three fail in the download and the last two in the conversion. In the refused case
    // convertWritesWav stays true, so the SDK's result code has to be enough to fail it.
    for (const Case& c :
         {Case{"server error", 500, true, 0}, Case{"transport", 0, true, 0}, Case{"empty body", 200, true, 0},
          Case{"conversion writes nothing", 200, false, 0}, Case{"conversion refused", 200, true, 3}}) {
        SCOPED_TRACE(c.name);
        sdk->convertWritesWav = c.convertWrites;
        sdk->result = c.sdkResult;
        int fails = 0, ready = 0;
        yim.playVoice(
            "req_9,http://voice.example/c.amr,3", [&](double, const std::string&, const std::string&) { ++ready; },
            [&] { ++fails; });
        const auto id = http->oldestPending();
        // Zero means that no request is waiting, and there would be nothing to answer.
        ASSERT_NE(id, 0u);
        // The names are compared as strings; comparing the two char pointers would compare
        // addresses. The empty body comes with status 200, so the status alone must not count as
        // success.
        if (c.status) http->reply(id, c.status, std::string(c.name) == std::string("empty body") ? "" : "AMRDATA");
        else http->failTransport(id);
        // The callbacks are expected only after poll has handed over the reply.
        http->poll();
        EXPECT_EQ(fails, 1);
        EXPECT_EQ(ready, 0);
        EXPECT_TRUE(audio->playingEffects().empty());
    }
}

TEST_F(YimManagerTest, DownloadedClipIsConvertedPlayedAndTheAmrRemoved) {
    loggedIn();
    double gotDuration = 0;
    std::string amr, wav;
    yim.playVoice(
        "req_7,http://voice.example/c.amr,2.5",
        [&](double d, const std::string& a, const std::string& w) {
            gotDuration = d;
            amr = a;
            wav = w;
        },
        [] { ADD_FAILURE() << "failed"; });
    ASSERT_EQ(http->requests().size(), 1u);
    EXPECT_EQ(http->requests()[0].url, "http://voice.example/c.amr");
    http->reply(http->oldestPending(), 200, "AMRDATA");
    http->poll();
    EXPECT_DOUBLE_EQ(gotDuration, 2.5);
    // The two dots are part of the file name, not a step up: "..req_7.amr" is an ordinary name
    // inside voice.
    EXPECT_EQ(amr, (root / "voice/..req_7.amr").string());
    EXPECT_EQ(wav, (root / "voice/..req_7.wav").string());
    // The callback still receives the path of the downloaded file, but by now only the converted
    // one exists.
    EXPECT_FALSE(fs::exists(amr));
    EXPECT_TRUE(fs::exists(wav));
    ASSERT_EQ(audio->playingEffects().size(), 1u);
    EXPECT_EQ(audio->playingEffects()[0].file, wav);
}

}  // namespace
