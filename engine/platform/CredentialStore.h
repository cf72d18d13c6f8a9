#pragma once
// Protects small secrets (the cached login) kept in the key-value store: AES-256-GCM under a
// per-user key file that only its owner may read. Sealed texts start with kSealedPrefix;
// a plain record written before protection is still read as it is.
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/FileUtils.h"

namespace eng {

class UserDefault;

class CredentialStore {
public:
    static constexpr const char* kSealedPrefix = "sealed1:";

    // keyFilePath: created (0600, random key) on first use.
    explicit CredentialStore(std::string keyFilePath);

    // The process-wide store, on defaultKeyFilePath() unless the application moves it.
    static CredentialStore& instance();
    void setKeyFilePath(std::string keyFilePath);

    // The default per-user key file: $XDG_DATA_HOME (or ~/.local/share) + "/hallclient/credential.key".
    static std::string defaultKeyFilePath();

    // The sealed text of a record; "" stays "" (no record). The label (the store key) is bound
    // in, so a sealed text moved under another key does not open. Nothing when the key file
    // cannot be made or read.
    std::optional<std::string> seal(std::string_view label, std::string_view plain);

    // The record of a stored text: "" gives ""; a sealed text gives its plain record; any other
    // text is a plain record written earlier and is given back as it is. Nothing when a sealed
    // text does not open (other key, damaged).
    std::optional<std::string> open(std::string_view label, std::string_view stored);

    // Store helpers: seal and set (not flushed); get and open ("" when it does not open).
    bool save(UserDefault& store, std::string_view key, std::string_view record);
    std::string load(const UserDefault& store, std::string_view key);

    const std::string& keyFilePath() const { return _keyPath; }
    const std::string& lastError() const { return _lastError; }

private:
    bool ensureKey();
    std::string _keyPath;
    std::string _key;  // 32 bytes once loaded
    std::string _lastError;
};

}  // namespace eng
