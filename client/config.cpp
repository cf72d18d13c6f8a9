#include "client/config.h"

#include <fstream>
#include <sstream>

#include "engine/platform/Platform.h"

namespace config {
namespace {
int g_smallVision = GAME_INSTALL_VISION;
Settings& current() {
    static Settings s;
    return s;
}

bool readStringList(const eng::Value& v, std::vector<std::string>& out) {
    if (!v.is_array()) return false;
    std::vector<std::string> list;
    for (const auto& e : v) {
        if (!e.is_string()) return false;
        list.push_back(e.get<std::string>());
    }
    out = std::move(list);
    return true;
}

// A text of exactly `length` characters, each accepted by `allowed`.
bool readFixedText(const eng::Value& v, std::size_t length, bool (*allowed)(char), std::string& out) {
    if (!v.is_string()) return false;
    const auto& text = v.get_ref<const std::string&>();
    if (text.size() != length) return false;
    for (char c : text)
        if (!allowed(c)) return false;
    out = text;
    return true;
}
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetterOrDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
}  // namespace

int gameSmallVision() { return g_smallVision; }
void setGameSmallVision(int v) { g_smallVision = v; }

const Settings& settings() { return current(); }
void setSettings(Settings s) { current() = std::move(s); }

SettingsResult settingsFromValue(const eng::Value& v) {
    SettingsResult r;
    if (!v.is_object()) {
        r.error = "settings: not a JSON object";
        return r;
    }
    auto& s = r.settings;
    // A record under "settings" is laid over the rest, so the stand-ins' ports file serves as it is.
    eng::Value flat = v;
    if (auto nested = v.find("settings"); nested != v.end() && nested->is_object()) {
        flat.erase("settings");
        for (auto it = nested->begin(); it != nested->end(); ++it) flat[it.key()] = it.value();
    }
    for (auto it = flat.begin(); it != flat.end(); ++it) {
        const std::string& key = it.key();
        const eng::Value& val = it.value();
        bool ok = true;
        if (key == "ossDomainNames") ok = readStringList(val, s.ossDomainNames);
        else if (key == "gameDomainNames") ok = readStringList(val, s.gameDomainNames);
        else if (key == "serverFileExtension" && val.is_string()) s.serverFileExtension = val.get<std::string>();
        else if (key == "platform" && val.is_string()) s.platform = val.get<std::string>();
        else if (key == "httpConnectTimeoutMs" && val.is_number_integer() && val.get<int>() > 0)
            s.httpConnectTimeoutMs = val.get<int>();
        else if (key == "httpTotalTimeoutMs" && val.is_number_integer() && val.get<int>() > 0)
            s.httpTotalTimeoutMs = val.get<int>();
        else if (key == "XL_APPID") ok = readFixedText(val, 16, isLetterOrDigit, s.xlAppId);
        else if (key == "testPassword") ok = readFixedText(val, 6, isDigit, s.testPassword);
        else if (key == "serverFileExtension" || key == "platform" || key == "httpConnectTimeoutMs" ||
                 key == "httpTotalTimeoutMs")
            ok = false;
        else s.extra[key] = val;
        if (!ok) {
            r.error = "settings: bad value for \"" + key + "\"";
            return r;
        }
    }
    if (!eng::Platform::parse(s.platform)) { r.error = "settings: unknown platform \"" + s.platform + "\""; }
    return r;
}

SettingsResult loadSettingsFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {Settings{}, "settings: cannot read " + path};
    std::stringstream ss;
    ss << in.rdbuf();
    auto v = eng::Value::parse(ss.str(), nullptr, false);
    if (v.is_discarded()) return {Settings{}, "settings: " + path + " is not JSON"};
    auto r = settingsFromValue(v);
    if (!r.error.empty()) r.error += " in " + path;
    return r;
}

}  // namespace config
