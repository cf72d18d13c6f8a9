// What a newcomer meets first: the client's answers to its command line, run as a process.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/integration/client/RunClient.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a scratch folder that holds the inputs for the bad options and, through
// runHallclient, the client's data folder and log.
class ClientOptions : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time apart; a folder left under
        // a reused id is cleared before use.
        dir = fs::temp_directory_path() / ("hall-options-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "empty");
        // Both values have the wrong type, a number for a text and a text for a number, so one
        // file can show that both are reported.
        std::ofstream(dir / "bad.json") << R"({"platform": 1, "httpTotalTimeoutMs": "9"})";
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

}  // namespace

TEST_F(ClientOptions, BadOptionsEndTheRunWithCode2AndSayWhy) {
    struct Case {
        std::string args;
        std::string says;
    };
    // "none" is never created, while "empty" exists without files, which separates a missing
    // package from an incomplete one. The quotes in --package '' are taken off by the shell, so
    // the client receives an empty argument.
    const Case cases[] = {
        {"--headless --max-seconds nan", "--max-seconds needs a positive number of seconds, not \"nan\""},
        {"--headless --max-seconds inf", "--max-seconds needs a positive number of seconds, not \"inf\""},
        {"--headless --max-seconds 0", "--max-seconds needs a positive number of seconds, not \"0\""},
        {"--headless --script " + dir.string(), "--script " + dir.string() + " is a folder, not a script file"},
        {"--headless --script " + (dir / "none").string(), "cannot read script " + (dir / "none").string()},
        {"--headless --package ''", "the package folder is missing: --package names no folder"},
        {"--headless --package " + (dir / "none").string(),
         "the package folder " + (dir / "none").string() + " is missing"},
        {"--headless --package " + (dir / "empty").string(),
         "the package folder " + (dir / "empty").string() + " is missing its files"},
        {"--headless --settings " + (dir / "bad.json").string(),
         "settings: " + (dir / "bad.json").string() + ": \"httpTotalTimeoutMs\" must be a whole number"},
        {"--frobnicate", "unknown option --frobnicate"},
    };
    for (const auto& c : cases) {
        auto r = runHallclient(dir, c.args);
        // A client ended by a signal gives -1 here, so a crash can't pass as a refusal.
        EXPECT_EQ(r.exitCode, 2) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find("hallclient: " + c.says), std::string::npos) << c.args << "\n" << r.output;
    }
    // Both bad settings keys, not only the first.
    auto r = runHallclient(dir, "--headless --settings " + (dir / "bad.json").string());
    EXPECT_NE(r.output.find("\"platform\" must be a text"), std::string::npos) << r.output;
}

TEST_F(ClientOptions, HelpPrintsTheUsageAndEndsWell) {
    auto r = runHallclient(dir, "--help");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // rfind from position 0 matches only at the start: nothing may be printed before the usage, on
    // stderr either, since both streams share the log.
    EXPECT_EQ(r.output.rfind("usage: hallclient", 0), 0u) << r.output;
    EXPECT_NE(r.output.find("--max-seconds N"), std::string::npos);
    EXPECT_NE(r.output.find("Ctrl-C"), std::string::npos);
}

TEST_F(ClientOptions, WithoutADisplayTheClientRunsHeadlessAndSaysSo) {
    // No --headless here: env removes the display variables for this run only, and the short time
    // limit ends it.
    auto r = runHallclient(dir, "--max-seconds 0.3", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("hallclient: no display (DISPLAY is not set): running headless"), std::string::npos)
        << r.output;
}
