/*
 * Feeds JSON to config::settingsFromValue and config::loadSettingsFile and compares the resulting
 * settings and the full error text. An empty error stands for success; otherwise the text starts
 * with "settings: " and tells what was wrong. The first two tests parse JSON held in the source,
 * while the last goes through real paths on disk, so that the file name in each message is checked
 * as well.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "client/config.h"

TEST(Settings, FileValuesLayOverTheBuildDefaults) {
    // Keys may stand at the top level or inside "settings", and both end up in the same Settings:
    // ossDomainNames comes from the inner object here, gameDomainNames from the outer one.
    auto r = config::settingsFromValue(eng::Value::parse(R"({
        "file": 1, "settings": {"ossDomainNames": ["127.0.0.1:1"], "serverFileExtension": ".lua"},
        "gameDomainNames": ["127.0.0.1:2"], "httpTotalTimeoutMs": 3000, "platform": "android",
        "voiceAppKey": "k", "XL_APPID": "Ab0sJs5hNv6zCh1d", "testPassword": "024681"})"));
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.settings.ossDomainNames, std::vector<std::string>{"127.0.0.1:1"});
    EXPECT_EQ(r.settings.gameDomainNames, std::vector<std::string>{"127.0.0.1:2"});
    EXPECT_EQ(r.settings.serverFileExtension, ".lua");
    EXPECT_EQ(r.settings.httpTotalTimeoutMs, 3000);
    // The JSON leaves this key out, so it is compared with a default-built Settings instead of a
    // number, and the test holds when the default changes.
    EXPECT_EQ(r.settings.httpConnectTimeoutMs, config::Settings{}.httpConnectTimeoutMs);
    EXPECT_EQ(r.settings.platform, "android");
    // voiceAppKey is read back from the extra map under its own name, not from a member.
    EXPECT_EQ(r.settings.extra["voiceAppKey"], "k");
    EXPECT_EQ(r.settings.xlAppId, "Ab0sJs5hNv6zCh1d");
    // The leading zero survives because the password stays text.
    EXPECT_EQ(r.settings.testPassword, "024681");
    // The build names neither.
    EXPECT_EQ(config::Settings{}.xlAppId, "");
    EXPECT_EQ(config::Settings{}.testPassword, "");
}

TEST(Settings, BadValuesNameTheKeyAndTheTypeExpected) {
    struct Case {
        const char* json;
        const char* error;
    };
    // The numbers probe the edges: 0 is just below the range, 2.5 must not be cut to 2, and
    // 4294967296 is 2^32, which would wrap to 0 in 32 bits.
    const Case cases[] = {
        {R"([1])", "settings: not a JSON object"},
        {R"({"ossDomainNames": "h"})", "settings: \"ossDomainNames\" must be a list of texts, not the text \"h\""},
        {R"({"gameDomainNames": ["h", 1]})", "settings: \"gameDomainNames\" must be a list of texts, not a list"},
        {R"({"serverFileExtension": 3})", "settings: \"serverFileExtension\" must be a text, not 3"},
        {R"({"platform": null})", "settings: \"platform\" must be a text, not null"},
        {R"({"httpConnectTimeoutMs": 0})",
         "settings: \"httpConnectTimeoutMs\" must be a whole number of milliseconds above 0, not 0"},
        {R"({"httpTotalTimeoutMs": 2.5})",
         "settings: \"httpTotalTimeoutMs\" must be a whole number of milliseconds above 0, not 2.5"},
        {R"({"httpTotalTimeoutMs": 4294967296})",
         "settings: \"httpTotalTimeoutMs\" must be a whole number of milliseconds above 0, not 4294967296"},
        {R"({"platform": "beos"})",
         "settings: \"platform\" must be one of desktop, android, iphone, ipad, mac, not \"beos\""},
        // XL_APPID: 16 letters and digits; the test password: six digits, never repeated.
        {R"({"XL_APPID": "Ab3dEf7hIj1lMn0"})",
         "settings: \"XL_APPID\" must be 16 letters and digits, not the text \"Ab3dEf7hIj1lMn0\""},
        {R"({"XL_APPID": "Ab3dEf7hIj1lMn0-"})",
         "settings: \"XL_APPID\" must be 16 letters and digits, not the text \"Ab3dEf7hIj1lMn0-\""},
        {R"({"testPassword": "12345a"})", "settings: \"testPassword\" must be six digits"},
        {R"({"testPassword": 123456})", "settings: \"testPassword\" must be six digits"},
        {R"({"testPassword": "1234567"})", "settings: \"testPassword\" must be six digits"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(config::settingsFromValue(eng::Value::parse(c.json)).error, c.error) << c.json;
}

TEST(Settings, EveryBadKeyIsReportedOneALineWithTheFile) {
    const auto dir = std::filesystem::temp_directory_path() / ("hall-settings-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = (dir / "s.json").string();
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is loaded.
    std::ofstream(file) << R"({"ossDomainNames": {}, "voiceAppKey": "k", "settings": {"httpConnectTimeoutMs": "5"}})";
    // Both faults come back from one call, joined by a newline with none at the end, and the valid
    // voiceAppKey adds no line.
    EXPECT_EQ(config::loadSettingsFile(file).error,
              "settings: " + file +
                  ": \"httpConnectTimeoutMs\" must be a whole number of milliseconds above 0, "
                  "not the text \"5\"\n"
                  "settings: " +
                  file + ": \"ossDomainNames\" must be a list of texts, not a record");
    EXPECT_EQ(config::loadSettingsFile(dir.string()).error, "settings: " + dir.string() + " is a folder, not a file");
    EXPECT_EQ(config::loadSettingsFile((dir / "none.json").string()).error,
              "settings: cannot read " + (dir / "none.json").string());
    std::filesystem::remove_all(dir);
}
