#pragma once
// Files of the installed package and of the writable folder. Relative paths are looked up
// through the search paths, so an updated file in the writable folder wins over the installed one.
// Bytes travel as std::string (binary-safe).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Outcome of an operation that changes the disk; `error` says what failed.
struct FileResult {
    bool ok = false;
    std::string error;
    explicit operator bool() const { return ok; }
    static FileResult success() { return {true, {}}; }
    static FileResult failure(std::string why) { return {false, std::move(why)}; }
};

struct FileAttributes {
    bool exists = false;
    bool isFile = false;
    bool isDirectory = false;
    bool isSymlink = false;  // the path itself is a link (attributes below are of the link's target)
    std::uint64_t size = 0;
    std::int64_t modifiedSeconds = 0;  // since the epoch
};

class FileUtils {
public:
    FileUtils() = default;

    // The process-wide instance the application configures at start.
    static FileUtils& instance();

    // Both are kept with a trailing "/" (empty stays empty).
    void setInstalledRoot(std::string path);
    const std::string& installedRoot() const { return _installedRoot; }
    void setWritablePath(std::string path);
    const std::string& writablePath() const { return _writablePath; }

    // Writable "src/", writable "res/", installed "src/", installed "res/", installed root,
    // unless replaced with setSearchPaths.
    std::vector<std::string> searchPaths() const;
    void setSearchPaths(std::vector<std::string> paths);
    void resetSearchPaths();  // back to the default order above

    // Roots that module lookup tries, in order: writable "src/" first, installed "src/" last.
    std::vector<std::string> moduleRoots() const;
    // The file of a module path ("hall.layer.ShopLayer" or "hall/layer/ShopLayer") with the
    // extension appended, under the first module root that holds it.
    std::optional<std::string> findModule(std::string_view modulePath, std::string_view extension) const;

    // The full path of an existing file or folder: an absolute path as given, a relative one
    // under the first search path that holds it.
    std::optional<std::string> resolve(std::string_view path) const;
    bool exists(std::string_view path) const { return resolve(path).has_value(); }

    // The whole file (looked up like resolve); nothing when it cannot be read.
    std::optional<std::string> readBytes(std::string_view path) const;
    std::optional<std::string> readText(std::string_view path) const { return readBytes(path); }

    // The functions below take real paths (absolute, or relative to the working folder);
    // they do not search.

    // The whole file at a real path; nothing when it cannot be read or is not a file.
    static std::optional<std::string> readFile(std::string_view path);

    // Makes dir and its missing parents; true also when it already is a folder or dir is empty.
    // The folders it made, outermost first, are added to `made` when given.
    static FileResult makeFolders(std::string_view dir, std::vector<std::string>* made = nullptr);

    // Atomic replace: a temporary file in the same folder, every write checked, flushed to disk,
    // then renamed over path. Missing folders are made. On failure path is unchanged and the
    // temporary file is gone.
    static FileResult writeFile(std::string_view path, std::string_view bytes);
    // The same with the permission bits of the new file (0600 for secrets).
    static FileResult writeFile(std::string_view path, std::string_view bytes, unsigned mode);

    // A new file written in full under a temporary name beside path, not yet in place: the
    // replace of writeFile without its flush, in two halves, for a batch whose flush comes
    // later (FileSyncBatch). Until that flush, a crash may leave the old file or the new one at
    // path, or a new one that lost its content: nothing may rely on it before.
    struct StagedFile {
        std::string path;
        std::string temp;  // empty once placed or discarded
        int fd = -1;       // open until the caller closes it or discards the file
    };
    // Writes the temporary file (missing folders are made, as by writeFile); on failure nothing
    // is left of it.
    static FileResult stageFile(std::string_view path, std::string_view bytes, unsigned mode, StagedFile& out,
                                std::vector<std::string>* madeFolders = nullptr);
    // Renames the staged file over its path; the descriptor stays open. On failure the path is
    // unchanged and the staged file is discarded.
    static FileResult placeStaged(StagedFile& file);
    // Closes and removes a staged file that is not to be placed.
    static void discardStaged(StagedFile& file);

    // Every file below dir (links are listed, not followed), as dir + "/" + relative path,
    // depth first in the file system's order. Empty when dir is not a folder.
    static std::vector<std::string> listFiles(std::string_view dir);

    // Removes a file, a link (never what it points to) or a whole tree. A link inside the tree
    // is removed as a link: nothing outside the tree is touched. Ok when nothing is left.
    static FileResult remove(std::string_view path);

    static FileAttributes attributes(std::string_view path);

    // Text before the last "/", empty when there is none ("a/b/" gives "a/b").
    static std::string dirname(std::string_view path);

private:
    std::string _installedRoot;
    std::string _writablePath;
    std::optional<std::vector<std::string>> _customSearchPaths;
};

}  // namespace eng
