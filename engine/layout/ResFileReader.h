#pragma once
// How layouts and animation exports are read: a relative resource path in, the file's
// text out. Goes through the search paths of the file utilities, so that an updated
// copy in the writable folder wins over the installed one.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class ResFileReader {
public:
    using Reader = std::function<std::optional<std::string>(const std::string& path)>;

    static std::optional<std::string> read(const std::string& path);
    // Replaces the lookup (tests, or a platform with its own file layer); empty restores it.
    static void setReader(Reader reader);

    // Candidate files for a layout or export name as callers write it: "a/b" -> "a/b.json";
    // "a/b.json" as is; "a/b.csb" and "a/b.ExportJson" -> the given name, then "a/b.json".
    static std::vector<std::string> candidates(const std::string& name);
    // The first candidate that can be read, with its path.
    struct Found {
        std::string path;
        std::string text;
    };
    static std::optional<Found> readAny(const std::string& name);
};

}  // namespace eng
