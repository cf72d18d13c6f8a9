// The stores read files that anything on the device may have written: the key-value file
// opens (a damaged one is set aside), every value reads as every type without harm, and
// what was read is written and read back the same. A stored credential record that is not
// ours opens as nothing or as the plain record it is, never as a crash.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "engine/platform/CredentialStore.h"
#include "engine/platform/UserDefault.h"
#include "engine/platform/Value.h"
#include "tests/fuzz/FuzzSupport.h"

namespace fs = std::filesystem;

namespace {
fs::path& folder() {
    static fs::path f;
    return f;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    folder() = fs::temp_directory_path() / ("hall-fuzz-stores-" + std::to_string(::getpid()));
    fs::create_directories(folder());
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(folder(), ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto input = fuzz::text(data, size);
    const fs::path file = folder() / "UserDefault.json";
    fs::remove(folder() / "UserDefault.json.damaged");
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(input.data(), std::streamsize(input.size()));

    eng::UserDefault store;
    (void)store.open(file.string());
    // The keys come from the file itself when it is a record.
    std::map<std::string, std::string> seen;
    const auto doc = eng::Value::parse(input, nullptr, false);
    if (doc.is_object())
        for (const auto& [key, v] : doc.items()) {
            (void)store.getIntegerForKey(key);
            (void)store.getDoubleForKey(key);
            (void)store.getBoolForKey(key);
            if (store.hasKey(key)) seen[key] = store.getStringForKey(key);
        }
    if (!store.flush()) fuzz::broken();
    eng::UserDefault again;
    if (!again.open(file.string())) fuzz::broken();
    for (const auto& [key, value] : seen)
        if (again.getStringForKey(key) != value) fuzz::broken();

    eng::CredentialStore credentials((folder() / "credential.key").string());
    (void)credentials.open("strLogin", input);
    (void)credentials.open("strLogin", std::string(eng::CredentialStore::kSealedPrefix) + std::string(input));
    return 0;
}
