/*
 * Keeps settings as a sorted map of texts and moves them to and from a JSON object file. open
 * replaces the map with the file's content, the typed setters format their value into text, and
 * the typed getters parse it back at each read. Changes reach the disk only through flush, which
 * needs a path set by open.
 */
#include "engine/platform/UserDefault.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/platform/Json.h"

namespace eng {

UserDefault& UserDefault::instance() {
    static UserDefault store;
    // Tried again on each call while the store has no file, so a call made before the writable
    // folder is known still works in memory. The later open() clears whatever was set until then.
    if (!store.isOpen() && !FileUtils::instance().writablePath().empty()) {
        store.open(FileUtils::instance().writablePath() + kFileName);
    }
    return store;
}

FileResult UserDefault::open(std::string filePath) {
    _path = std::move(filePath);
    _values.clear();
    _lastError.clear();
    auto attrs = FileUtils::attributes(_path);
    // The path stays bound, so the first flush creates the file.
    if (!attrs.exists) return FileResult::success();
    auto text = FileUtils::readFile(_path);
    // A file that exists but can't be read ends up in the damaged branch too, only without a copy,
    // as there is no text to keep.
    std::optional<Value> parsed = text ? json::parse(*text) : std::nullopt;
    if (!parsed || !parsed->is_object()) {
        _lastError = "key-value store " + _path + " is damaged; starting empty";
        log::error(_lastError);
        if (text) FileUtils::writeFile(_path + ".damaged", *text, 0600);
        return FileResult::failure(_lastError);
    }
    for (auto it = parsed->begin(); it != parsed->end(); ++it) {
        if (it->is_string()) {
            _values[it.key()] = it->get<std::string>();
        } else {
            // A bare 5 becomes the text "5", which getIntegerForKey reads as usual.
            _values[it.key()] = json::dump(*it);  // tolerate hand edits: keep the text of the value
        }
    }
    return FileResult::success();
}

std::string UserDefault::getStringForKey(std::string_view key) const { return getStringForKey(key, ""); }

std::string UserDefault::getStringForKey(std::string_view key, std::string_view fallback) const {
    auto it = _values.find(key);
    return it == _values.end() ? std::string(fallback) : it->second;
}

void UserDefault::setStringForKey(std::string_view key, std::string_view value) {
    _values[std::string(key)] = std::string(value);
}

std::int64_t UserDefault::getIntegerForKey(std::string_view key, std::int64_t fallback) const {
    auto it = _values.find(key);
    if (it == _values.end()) return fallback;
    const std::string& s = it->second;
    std::int64_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The number must fill the whole text: "12" gives 12, while "12abc", "1.5", an empty text or a
    // value beyond 64 bits gives the fallback.
    if (ec != std::errc() || end != s.data() + s.size()) return fallback;
    return v;
}

void UserDefault::setIntegerForKey(std::string_view key, std::int64_t value) {
    setStringForKey(key, std::to_string(value));
}

bool UserDefault::getBoolForKey(std::string_view key, bool fallback) const {
    auto it = _values.find(key);
    if (it == _values.end()) return fallback;
    // Only these two exact texts count; "1" or "True" gives the fallback.
    if (it->second == "true") return true;
    if (it->second == "false") return false;
    return fallback;
}

void UserDefault::setBoolForKey(std::string_view key, bool value) { setStringForKey(key, value ? "true" : "false"); }

double UserDefault::getDoubleForKey(std::string_view key, double fallback) const {
    auto it = _values.find(key);
    // Empty text is ruled out here because strtod would stop at its start, which is also its end,
    // and the check below would accept 0.
    if (it == _values.end() || it->second.empty()) return fallback;
    const char* begin = it->second.c_str();
    char* end = nullptr;
    double v = std::strtod(begin, &end);
    // Text such as "1e999" overflows to infinity and gives the fallback, as do "inf" and "nan".
    if (end != begin + it->second.size() || !std::isfinite(v)) return fallback;
    return v;
}

void UserDefault::setDoubleForKey(std::string_view key, double value) {
    char buffer[64];
    // 17 significant digits are enough to restore any finite double. This form is stored only when
    // no try below compares equal, as with NaN.
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    // Prefer the short form when it reads back the same ("0.3", not "0.29999999999999999").
    for (int precision = 1; precision <= 17; ++precision) {
        char shorter[64];
        std::snprintf(shorter, sizeof shorter, "%.*g", precision, value);
        // For 0.25, one digit gives "0.2", which reads back differently; two digits give "0.25",
        // which is stored.
        if (std::strtod(shorter, nullptr) == value) {
            setStringForKey(key, shorter);
            return;
        }
    }
    setStringForKey(key, buffer);
}

bool UserDefault::hasKey(std::string_view key) const { return _values.find(key) != _values.end(); }

void UserDefault::deleteValueForKey(std::string_view key) {
    auto it = _values.find(key);
    if (it != _values.end()) _values.erase(it);
}

FileResult UserDefault::flush() {
    if (_path.empty()) return FileResult::failure("key-value store has no file");
    Value all = Value::object();
    for (const auto& [k, v] : _values) all[k] = v;
    // Invalid UTF-8 in a value is written as the replacement character; by default dump would
    // throw. Mode 0600 leaves the file to its owner alone.
    auto written = FileUtils::writeFile(_path, all.dump(1, '\t', false, Value::error_handler_t::replace), 0600);
    if (!written) {
        _lastError = written.error;
        log::error("key-value store not saved: " + written.error);
    }
    return written;
}

}  // namespace eng
