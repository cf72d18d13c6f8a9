#pragma once
// Paths of the update manifest are outside input that becomes a file name in the writable
// folder, so they are accepted only in one plain form: relative, beginning with "res/" or
// "src/", made of non-empty segments none of which is "." or "..", without backslashes or NUL.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ManifestPath {
public:
    // `kind` ("res" or "src") narrows the first segment; empty accepts either.
    static bool isAcceptable(std::string_view path, std::string_view kind = {});

    // The file the path names inside `root` (the writable folder): only for an acceptable path
    // whose resolved target (links in the existing part followed) stays inside the root.
    static std::optional<std::string> targetInside(const std::string& root, std::string_view path);
    // The same in two halves, for a run of many files: the root resolved once, then each path
    // below it (a path without links on its way costs one look per existing part).
    static std::optional<std::string> canonicalRoot(const std::string& root);
    static std::optional<std::string> targetBelow(const std::string& canonicalRoot, std::string_view path);

    // Whether the path lies in the pack folder: its segments begin with kind, then the pack,
    // and a file below it. Files straight under "src/" or "res/" belong to no pack.
    static bool belongsToPack(std::string_view kind, std::string_view path, std::string_view pack);

    static std::vector<std::string_view> segments(std::string_view path);
};
