#pragma once
// The three files of the update server (HallUrlList, is_full_update, version_list) read into
// typed records. A body that does not read, or whose fields have the wrong shape, is a failed
// request of that file: the result carries the reason and where it broke.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/Value.h"

// The update state (is_full_update).
struct FullUpdateState {
    std::int64_t smallVersion = 0;
    bool isUpdating = false;
    std::optional<std::string> updateMsg;
    std::optional<std::int64_t> updateVersion;
    std::int64_t bigVersion = 0;
    std::string downUrl;
};

// One file of a manifest.
struct ManifestEntry {
    std::string md5;  // 32 lower-case hexadecimal digits
    std::int64_t size = 0;
    bool operator==(const ManifestEntry&) const = default;
};

using ManifestTable = std::map<std::string, ManifestEntry>;  // path -> entry

// A manifest (version_list): every path already checked to be a safe relative path of its kind.
struct Manifest {
    ManifestTable res;
    ManifestTable src;
    std::string text;  // the body exactly as read, written out again as the local copy

    // The table of a kind ("res" or "src"); a manifest without it has an empty one.
    const ManifestTable& table(std::string_view kind) const { return kind == "res" ? res : src; }
};

template <typename T>
struct UpdateFileResult {
    std::optional<T> value;
    std::string error;  // "<file>: <where>: <what>" when there is no value
    explicit operator bool() const { return value.has_value(); }
};

class UpdateFiles {
public:
    static constexpr std::string_view HALL_URL_LIST = "HallUrlList";
    static constexpr std::string_view IS_FULL_UPDATE = "is_full_update";
    static constexpr std::string_view VERSION_LIST = "version_list";
    // No file of an update is this big: a larger size is a bad entry, so that sums of sizes
    // and their percentages stay far from overflowing.
    static constexpr std::int64_t MAX_FILE_SIZE = std::int64_t{1} << 40;

    static UpdateFileResult<std::vector<std::string>> readHallUrlList(std::string_view body);
    static UpdateFileResult<FullUpdateState> readIsFullUpdate(std::string_view body);
    static UpdateFileResult<Manifest> readManifest(std::string_view body);

    // A host, optionally followed by ":" and a port (1 to 65535).
    static bool isHostEntry(std::string_view host);
    static bool isMd5Text(std::string_view md5);
};
