#pragma once
// The build configuration: the globals that describe this build.
#include <array>
#include <string_view>

namespace config {

inline constexpr int DEBUG = 2;

inline constexpr int DESIGN_WIDTH = 1136;
inline constexpr int DESIGN_HEIGHT = 640;
// Frames no wider than this ratio keep exact fit too (every screen does, in practice).
inline constexpr double EXACT_FIT_MAX_RATIO = 1.34;

// Engine settings read by the framework.
inline constexpr bool CC_USE_FRAMEWORK = true;
inline constexpr bool CC_SHOW_FPS = false;
inline constexpr bool CC_DISABLE_GLOBAL = false;

// The pack folders of the installed package, in this order; the fourth is the engine framework's.
inline constexpr std::array<std::string_view, 18> INIT_PACK = {
    "app",    "base",    "cmd",  "framework", "common",   "game", "hall",  "packages",    "rcs",
    "socket", "Default", "font", "pb",        "platfrom", "club", "match", "zaroderozuz", "cardgame"};

inline constexpr std::string_view GAME_EVIRONMENT = "product";
inline constexpr int GAME_BIG_VISION = 5;
// The installed shell's version: what GAME_SMALL_VISION was when the build configuration loaded.
inline constexpr int GAME_INSTALL_VISION = 3060;

// The hot update overwrites this with the server's small version.
int gameSmallVision();
void setGameSmallVision(int v);

}  // namespace config

#include <string>
#include <vector>

#include "engine/platform/Value.h"

namespace config {

// Settings of the build that a settings file may override (hosts, file extension,
// platform, time-outs, SDK credentials). The defaults are the build configuration;
// the desktop run and the tests point the hosts at the local stand-ins.
struct Settings {
    std::vector<std::string> ossDomainNames{"oss1.example.invalid", "oss2.example.invalid"};
    std::vector<std::string> gameDomainNames{"game.example.invalid"};
    std::string serverFileExtension = ".txt";
    std::string platform = "desktop";  // desktop (the design's Windows test build), android, iphone, ipad, mac
    int httpConnectTimeoutMs = 5000;
    int httpTotalTimeoutMs = 15000;
    // "XL_APPID": the app's id at Xianliao, 16 letters and digits. "testPassword": the password
    // of the desktop test login, six digits. Neither has a value in the build: a run names them.
    std::string xlAppId;
    std::string testPassword;
    // Everything else a module may look up by key (e.g. the voice SDK's key and secret).
    eng::Value extra = eng::Value::object();
};

const Settings& settings();
void setSettings(Settings s);

struct SettingsResult {
    Settings settings;
    std::string error;  // empty when the file was read; else every problem, one a line
};
// Reads a JSON settings file over the defaults; unknown keys go to `extra`.
SettingsResult loadSettingsFile(const std::string& path);
SettingsResult settingsFromValue(const eng::Value& v);

}  // namespace config
