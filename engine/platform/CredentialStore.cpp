/*
 * Encrypts short records with AES-256-GCM and turns them into text fit for a string store, and
 * back. Both seal and open get the key through ensureKey, which keeps it in memory after the first
 * load and makes the key file when there is none. The save and load helpers use the store key as
 * the label, so a record must be opened under the key it was saved with. Failures leave their
 * reason in _lastError.
 */
#include "engine/platform/CredentialStore.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "engine/core/Log.h"
#include "engine/platform/UserDefault.h"

namespace eng {
namespace {

constexpr std::size_t kKeySize = 32;
constexpr std::size_t kNonceSize = 12;
// A sealed record is the nonce, the encrypted bytes and the tag, in that order, then base64.
// Changing any of these sizes makes records already stored unreadable.
constexpr std::size_t kTagSize = 16;

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

std::string base64(std::string_view bytes) {
    // Four characters for each started group of 3 bytes: 29 bytes take 40. The encoder also writes
    // a closing zero, which lands on the string's own terminator.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
    return out;
}

std::optional<std::string> unbase64(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out(3 * text.size() / 4, '\0');
    int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0) return std::nullopt;
    // The decoder counts padding as zero bytes, so they are cut here: "TQ==" decodes to 3 bytes,
    // of which 1 is real.
    std::size_t pad = 0;
    if (!text.empty() && text.back() == '=') ++pad;
    if (text.size() > 1 && text[text.size() - 2] == '=') ++pad;
    out.resize(static_cast<std::size_t>(n) - pad);
    return out;
}

}  // namespace

CredentialStore::CredentialStore(std::string keyFilePath) : _keyPath(std::move(keyFilePath)) {}

CredentialStore& CredentialStore::instance() {
    static CredentialStore store(defaultKeyFilePath());
    return store;
}

void CredentialStore::setKeyFilePath(std::string keyFilePath) {
    _keyPath = std::move(keyFilePath);
    // Forgetting the loaded key makes the next seal or open read the new file. Texts sealed under
    // the former key open only if that file holds the same key.
    _key.clear();
}

std::string CredentialStore::defaultKeyFilePath() {
    std::string base;
    // A relative XDG_DATA_HOME is passed over, since it would make the key's place depend on the
    // working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::string(home) + "/.local/share";
    } else {
        base = "/tmp";
    }
    return base + "/hallclient/credential.key";
}

bool CredentialStore::ensureKey() {
    if (_key.size() == kKeySize) return true;
    struct stat st {};
    // lstat does not follow a symbolic link, so a link at this path fails the regular-file test
    // below and is refused.
    if (::lstat(_keyPath.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
            _lastError = "key file " + _keyPath + " is not a file of this user";
            log::error(_lastError);
            return false;
        }
        // 077 covers the group and other bits: 0644 leaves 044 and is narrowed to 0600, while 0600
        // leaves 0 and is not touched.
        if ((st.st_mode & 077) != 0 && ::chmod(_keyPath.c_str(), 0600) != 0) {
            _lastError = "key file " + _keyPath + " is readable by others and cannot be restricted";
            log::error(_lastError);
            return false;
        }
        auto bytes = FileUtils::readFile(_keyPath);
        if (bytes && bytes->size() == kKeySize) {
            _key = *bytes;
            return true;
        }
        // A damaged key opens nothing that was sealed with it; start a new one.
        log::warn("key file " + _keyPath + " is damaged; making a new key");
    }
    std::string key(kKeySize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), static_cast<int>(key.size())) != 1) {
        _lastError = "no random bytes for a key";
        return false;
    }
    if (auto folder = FileUtils::dirname(_keyPath); !folder.empty()) {
        if (!FileUtils::makeFolders(folder)) {
            _lastError = "cannot make the folder of " + _keyPath;
            return false;
        }
        ::chmod(folder.c_str(), 0700);
    }
    auto written = FileUtils::writeFile(_keyPath, key, 0600);
    if (!written) {
        _lastError = written.error;
        return false;
    }
    // Kept only once it is on disk; a key that was never written would seal records that no later
    // run could open.
    _key = std::move(key);
    return true;
}

std::optional<std::string> CredentialStore::seal(std::string_view label, std::string_view plain) {
    if (plain.empty()) return std::string();
    if (!ensureKey()) return std::nullopt;
    // Each record needs its own nonce, as GCM loses its protection when one repeats under the same
    // key. Sealing the same record twice therefore gives different texts.
    std::string nonce(kNonceSize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(nonce.data()), static_cast<int>(nonce.size())) != 1) {
        _lastError = "no random bytes for a nonce";
        return std::nullopt;
    }
    CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    std::string out = nonce;
    out.resize(kNonceSize + plain.size() + kTagSize);
    auto* dst = reinterpret_cast<unsigned char*>(out.data()) + kNonceSize;
    int len = 0;
    int total = 0;
    // The order matters: the cipher is chosen first, then the nonce length, and only then are key
    // and nonce given. The label goes in with a null output, so it is covered by the tag but not
    // stored in the sealed text. The first failing call skips the rest.
    bool ok = ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1 &&
              EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, reinterpret_cast<const unsigned char*>(_key.data()),
                                 reinterpret_cast<const unsigned char*>(nonce.data())) == 1 &&
              EVP_EncryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(label.data()),
                                static_cast<int>(label.size())) == 1 &&
              EVP_EncryptUpdate(ctx.get(), dst, &len, reinterpret_cast<const unsigned char*>(plain.data()),
                                static_cast<int>(plain.size())) == 1;
    total = len;
    ok = ok && EVP_EncryptFinal_ex(ctx.get(), dst + total, &len) == 1;
    total += len;
    // The tag exists only after the final step, and goes right behind the encrypted bytes.
    ok = ok && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, dst + total) == 1;
    if (!ok) {
        _lastError = "encryption failed";
        return std::nullopt;
    }
    // GCM adds no padding, so the encrypted part is as long as the record: 100 bytes become 128
    // with nonce and tag, then 172 base64 characters after the prefix.
    out.resize(kNonceSize + static_cast<std::size_t>(total) + kTagSize);
    return std::string(kSealedPrefix) + base64(out);
}

std::optional<std::string> CredentialStore::open(std::string_view label, std::string_view stored) {
    if (stored.empty()) return std::string();
    std::string_view prefix(kSealedPrefix);
    if (stored.substr(0, prefix.size()) != prefix) return std::string(stored);  // plain, from before
    auto raw = unbase64(stored.substr(prefix.size()));
    // This also keeps the cipherSize subtraction below from wrapping. Exactly 28 bytes passes and
    // stands for an empty encrypted part.
    if (!raw || raw->size() < kNonceSize + kTagSize) {
        _lastError = "sealed record is damaged";
        return std::nullopt;
    }
    if (!ensureKey()) return std::nullopt;
    const auto* bytes = reinterpret_cast<const unsigned char*>(raw->data());
    std::size_t cipherSize = raw->size() - kNonceSize - kTagSize;
    std::string plain(cipherSize, '\0');
    std::string tag = raw->substr(kNonceSize + cipherSize);
    CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int len = 0;
    int total = 0;
    bool ok = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1 &&
              EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, reinterpret_cast<const unsigned char*>(_key.data()),
                                 bytes) == 1 &&
              EVP_DecryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(label.data()),
                                static_cast<int>(label.size())) == 1 &&
              EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &len, bytes + kNonceSize,
                                static_cast<int>(cipherSize)) == 1;
    total = len;
    // The expected tag must be set before the final step, which compares it with the one computed
    // from label and data.
    ok = ok && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) == 1;
    ok = ok && EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + total, &len) == 1;
    // The bytes decrypted so far are unproven until the final step succeeds, so on failure they
    // are dropped, not returned.
    if (!ok) {
        _lastError = "sealed record does not open";
        return std::nullopt;
    }
    plain.resize(static_cast<std::size_t>(total + len));
    return plain;
}

bool CredentialStore::save(UserDefault& store, std::string_view key, std::string_view record) {
    // On failure the store is not touched, so an earlier value under this key stays.
    auto sealed = seal(key, record);
    if (!sealed) {
        log::error("credential not stored: " + _lastError);
        return false;
    }
    store.setStringForKey(key, *sealed);
    return true;
}

std::string CredentialStore::load(const UserDefault& store, std::string_view key) {
    auto plain = open(key, store.getStringForKey(key));
    if (!plain) {
        log::warn("stored credential does not open: " + _lastError);
        // The caller gets the same empty text as for an empty record; only the log and _lastError
        // tell the two apart.
        return {};
    }
    return *plain;
}

}  // namespace eng
