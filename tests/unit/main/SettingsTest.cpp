#include <gtest/gtest.h>

#include "client/config.h"

TEST(Settings, FileValuesLayOverTheBuildDefaults) {
    auto r = config::settingsFromValue(eng::Value::parse(R"({
        "file": 1, "settings": {"ossDomainNames": ["127.0.0.1:1"], "serverFileExtension": ".lua"},
        "gameDomainNames": ["127.0.0.1:2"], "httpTotalTimeoutMs": 3000, "platform": "android",
        "voiceAppKey": "k", "XL_APPID": "Ab3dEf7hIj1lMn0p", "testPassword": "024681"})"));
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.settings.ossDomainNames, std::vector<std::string>{"127.0.0.1:1"});
    EXPECT_EQ(r.settings.gameDomainNames, std::vector<std::string>{"127.0.0.1:2"});
    EXPECT_EQ(r.settings.serverFileExtension, ".lua");
    EXPECT_EQ(r.settings.httpTotalTimeoutMs, 3000);
    EXPECT_EQ(r.settings.httpConnectTimeoutMs, config::Settings{}.httpConnectTimeoutMs);
    EXPECT_EQ(r.settings.platform, "android");
    EXPECT_EQ(r.settings.extra["voiceAppKey"], "k");
    EXPECT_EQ(r.settings.xlAppId, "Ab3dEf7hIj1lMn0p");
    EXPECT_EQ(r.settings.testPassword, "024681");
    // The build names neither.
    EXPECT_EQ(config::Settings{}.xlAppId, "");
    EXPECT_EQ(config::Settings{}.testPassword, "");
}

TEST(Settings, BadValuesAreReportedByKey) {
    struct Case {
        const char* json;
        const char* error;
    };
    const Case cases[] = {
        {R"([1])", "settings: not a JSON object"},
        {R"({"ossDomainNames": "h"})", "settings: bad value for \"ossDomainNames\""},
        {R"({"httpConnectTimeoutMs": 0})", "settings: bad value for \"httpConnectTimeoutMs\""},
        {R"({"platform": "beos"})", "settings: unknown platform \"beos\""},
        // XL_APPID: 16 letters and digits; the test password: six digits.
        {R"({"XL_APPID": "Ab3dEf7hIj1lMn0"})", "settings: bad value for \"XL_APPID\""},
        {R"({"XL_APPID": "Ab3dEf7hIj1lMn0-"})", "settings: bad value for \"XL_APPID\""},
        {R"({"testPassword": "12345a"})", "settings: bad value for \"testPassword\""},
        {R"({"testPassword": 123456})", "settings: bad value for \"testPassword\""},
        {R"({"testPassword": "1234567"})", "settings: bad value for \"testPassword\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(config::settingsFromValue(eng::Value::parse(c.json)).error, c.error) << c.json;
    EXPECT_NE(config::loadSettingsFile("/nonexistent/settings.json").error, "");
}
