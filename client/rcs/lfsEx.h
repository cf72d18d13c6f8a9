#pragma once
// Module "rcs.lfsEx": folder, file and path helpers over the engine's file utilities, and the
// hexadecimal MD5. Every file the client writes goes through writeFile (the downloader's
// batch of checked files aside), every tree it
// deletes through remove.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/FileUtils.h"

namespace lfsEx {

// MD5 of the bytes as 32 lower-case hex digits.
std::string sumhexa(std::string_view data);
// True when dir is (or now is) a folder, and for the empty text.
bool mktreedir(std::string_view dir);
// A folder with everything below it, or a file; failures are ignored.
void remove(std::string_view path);
// Every file below dir as dir + "/" + name, sub-folders' files where they are met.
std::vector<std::string> getPaths(std::string_view dir, std::vector<std::string> list = {});
// getPaths with the leading dir removed from each path; logs each.
std::vector<std::string> getBackPaths(std::string_view dir);
// Text before the last "/", empty when there is none.
std::string dirname(std::string_view path);

struct FileInfo {
    std::string dirname;   // up to and including the last "/"
    std::string filename;  // the rest
    std::string basename;  // the file name up to its first "."
    std::string extname;   // from that "." on
};
FileInfo getFileInfo(std::string_view path);

// The whole file, or none when it cannot be opened.
std::optional<std::string> readfileContent(std::string_view path);
// Makes the folder of path and replaces the file with data (mode "w+b"), or appends with
// mode "ab". False, with the log line "<path>文件写入失败", when it cannot be written.
bool writeFile(std::string_view path, std::string_view data, std::string_view mode = "w+b");

}  // namespace lfsEx
