/*
 * Keeps the process's current settings and small version, and reads a JSON file that overrides the
 * built-in settings. loadSettingsFile parses the file, and settingsFromValue lays its keys over
 * the defaults and gathers the problems. Reading changes nothing in force: that takes a call of
 * setSettings. Callers must look at the error first, because the returned settings then mix
 * defaults with whatever keys were good.
 */
#include "client/config.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/platform/Json.h"
#include "engine/platform/Platform.h"

namespace config {
namespace {
int g_smallVision = GAME_INSTALL_VISION;
// The one settings object, built on first use. settings() hands out a reference to it, so a
// reference taken earlier shows the new values after setSettings.
Settings& current() {
    static Settings s;
    return s;
}

bool readStringList(const eng::Value& v, std::vector<std::string>& out) {
    if (!v.is_array()) return false;
    // Texts are gathered apart and moved out at the end, so a bad element leaves the defaults
    // whole. An empty list is accepted and replaces them.
    std::vector<std::string> list;
    for (const auto& e : v) {
        if (!e.is_string()) return false;
        list.push_back(e.get<std::string>());
    }
    out = std::move(list);
    return true;
}

bool readPositiveInt(const eng::Value& v, int& out) {
    // The range is tested in 64 bits before narrowing: 3000000000 is refused here instead of
    // turning into some other int.
    if (!v.is_number_integer() || v.get<std::int64_t>() <= 0 || v.get<std::int64_t>() > INT32_MAX) return false;
    out = v.get<int>();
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
// Written as plain ranges, so the answer does not depend on the locale.
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetterOrDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// What a value read from the file is, for the message that says what it should have been.
std::string described(const eng::Value& v) {
    if (v.is_string()) return "the text " + eng::json::dump(v);
    if (v.is_number() || v.is_boolean() || v.is_null()) return eng::json::dump(v);
    if (v.is_array()) return "a list";
    return "a record";
}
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
    // The search runs on `v`, not on the copy, so `nested` stays valid when the key is erased from
    // `flat`. With "platform" given in both places, the nested one wins. A "settings" that is not
    // a record stays and ends up in `extra`.
    if (auto nested = v.find("settings"); nested != v.end() && nested->is_object()) {
        flat.erase("settings");
        for (auto it = nested->begin(); it != nested->end(); ++it) flat[it.key()] = it.value();
    }
    // Every bad key is reported, so one edit of the file mends them all.
    std::vector<std::string> problems;
    for (auto it = flat.begin(); it != flat.end(); ++it) {
        const std::string& key = it.key();
        const eng::Value& val = it.value();
        // Stays null while the value is good; a branch that refuses the value sets it, and the
        // message is built once after the branches.
        const char* expected = nullptr;
        if (key == "ossDomainNames" || key == "gameDomainNames") {
            if (!readStringList(val, key == "ossDomainNames" ? s.ossDomainNames : s.gameDomainNames))
                expected = "a list of texts";
        } else if (key == "serverFileExtension" || key == "platform") {
            if (val.is_string()) (key == "platform" ? s.platform : s.serverFileExtension) = val.get<std::string>();
            else expected = "a text";
        } else if (key == "httpConnectTimeoutMs" || key == "httpTotalTimeoutMs") {
            if (!readPositiveInt(val, key == "httpConnectTimeoutMs" ? s.httpConnectTimeoutMs : s.httpTotalTimeoutMs))
                expected = "a whole number of milliseconds above 0";
        } else if (key == "XL_APPID") {
            if (!readFixedText(val, 16, isLetterOrDigit, s.xlAppId)) expected = "16 letters and digits";
        } else if (key == "testPassword") {
            // A password is not repeated in the message.
            if (!readFixedText(val, 6, isDigit, s.testPassword)) {
                problems.push_back("settings: \"testPassword\" must be six digits");
                // Skips the common message below, which would print the value.
                continue;
            }
        } else {
            s.extra[key] = val;
        }
        if (expected) problems.push_back("settings: \"" + key + "\" must be " + expected + ", not " + described(val));
    }
    // Checked after the loop, on the final value. A platform that was not a text has left the
    // default in place, so it is reported once, as a wrong type.
    if (!eng::Platform::parse(s.platform))
        problems.push_back("settings: \"platform\" must be one of desktop, android, iphone, ipad, mac, not \"" +
                           s.platform + "\"");
    // Problems are joined by line breaks with none at the end; loadSettingsFile splits them there
    // again.
    for (const auto& p : problems) r.error += (r.error.empty() ? "" : "\n") + p;
    return r;
}

SettingsResult loadSettingsFile(const std::string& path) {
    std::error_code ec;
    // Opening a folder as a stream can succeed on some systems, so it is ruled out first. With the
    // error code, a missing path gives false and fails at the opening below.
    if (std::filesystem::is_directory(path, ec)) return {Settings{}, "settings: " + path + " is a folder, not a file"};
    std::ifstream in(path, std::ios::binary);
    if (!in) return {Settings{}, "settings: cannot read " + path};
    std::stringstream ss;
    ss << in.rdbuf();
    // The last argument turns exceptions off: bad JSON, an empty file included, comes back as a
    // discarded value.
    auto v = eng::Value::parse(ss.str(), nullptr, false);
    if (v.is_discarded()) return {Settings{}, "settings: " + path + " is not JSON"};
    auto r = settingsFromValue(v);
    // Each line names the file: "settings: <path>: <problem>".
    std::string named;
    const std::string prefix = "settings: ";
    for (std::size_t at = 0; at < r.error.size();) {
        // With no further line break, find gives npos and min cuts it to the size, so `at` then
        // passes the end and the loop stops. An empty error never enters the loop and stays empty,
        // which means success.
        std::size_t end = std::min(r.error.find('\n', at), r.error.size());
        std::string line = r.error.substr(at, end - at);
        // The old prefix is cut so that it does not appear twice: "settings: X" becomes "settings:
        // <path>: X".
        if (line.rfind(prefix, 0) == 0) line = line.substr(prefix.size());
        named += (named.empty() ? "" : "\n") + prefix + path + ": " + line;
        at = end + 1;
    }
    r.error = named;
    return r;
}

}  // namespace config
