#pragma once
// The device key-value store: one JSON file in the data folder, values kept as texts.
// Writes stay in memory until flush, which replaces the file atomically.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/platform/FileUtils.h"

namespace eng {

class UserDefault {
public:
    static constexpr const char* kFileName = "UserDefault.json";

    // In memory only until open() binds it to a file.
    UserDefault() = default;
    // Opens (or starts) the store in this file.
    explicit UserDefault(std::string filePath) { open(std::move(filePath)); }

    // The process-wide store; bound to the writable folder's kFileName on first use unless
    // the application opened it elsewhere before.
    static UserDefault& instance();

    // Binds the store to a file and reads it. A missing file is an empty store; a damaged one
    // is reported (the result and lastError()), kept aside as "<file>.damaged" and replaced on
    // the next flush.
    FileResult open(std::string filePath);
    const std::string& filePath() const { return _path; }
    bool isOpen() const { return !_path.empty(); }

    // "" for an absent key.
    std::string getStringForKey(std::string_view key) const;
    std::string getStringForKey(std::string_view key, std::string_view fallback) const;
    void setStringForKey(std::string_view key, std::string_view value);

    // Absent keys and texts that are not of the type give the fallback.
    std::int64_t getIntegerForKey(std::string_view key, std::int64_t fallback = 0) const;
    void setIntegerForKey(std::string_view key, std::int64_t value);
    bool getBoolForKey(std::string_view key, bool fallback = false) const;
    void setBoolForKey(std::string_view key, bool value);
    double getDoubleForKey(std::string_view key, double fallback = 0.0) const;
    void setDoubleForKey(std::string_view key, double value);

    bool hasKey(std::string_view key) const;
    void deleteValueForKey(std::string_view key);

    // Writes the whole store (temporary file, rename). Without a file it fails.
    FileResult flush();

    const std::string& lastError() const { return _lastError; }

private:
    std::map<std::string, std::string, std::less<>> _values;
    std::string _path;
    std::string _lastError;
};

}  // namespace eng
