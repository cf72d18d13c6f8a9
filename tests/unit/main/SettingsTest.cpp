#include <gtest/gtest.h>

#include "client/config.h"

TEST(Settings, FileValuesLayOverTheBuildDefaults) {
    auto r = config::settingsFromValue(eng::Value::parse(R"({
        "file": 1, "settings": {"ossDomainNames": ["127.0.0.1:1"], "serverFileExtension": ".lua"},
        "gameDomainNames": ["127.0.0.1:2"], "httpTotalTimeoutMs": 3000, "platform": "android",
        "voiceAppKey": "k"})"));
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.settings.ossDomainNames, std::vector<std::string>{"127.0.0.1:1"});
    EXPECT_EQ(r.settings.gameDomainNames, std::vector<std::string>{"127.0.0.1:2"});
    EXPECT_EQ(r.settings.serverFileExtension, ".lua");
    EXPECT_EQ(r.settings.httpTotalTimeoutMs, 3000);
    EXPECT_EQ(r.settings.httpConnectTimeoutMs, config::Settings{}.httpConnectTimeoutMs);
    EXPECT_EQ(r.settings.platform, "android");
    EXPECT_EQ(r.settings.extra["voiceAppKey"], "k");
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
    };
    for (const auto& c : cases)
        EXPECT_EQ(config::settingsFromValue(eng::Value::parse(c.json)).error, c.error) << c.json;
    EXPECT_NE(config::loadSettingsFile("/nonexistent/settings.json").error, "");
}
