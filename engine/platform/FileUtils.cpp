/*
 * Finds, reads, replaces, lists and removes files through POSIX calls. Relative lookups join the
 * path to each root in turn and take the first hit, while the static functions use the path as
 * given. A write runs in steps: stageFile fills a temporary file beside the target, placeStaged
 * renames it over the target, and discardStaged cleans up when a step fails. writeFile adds a
 * flush between the first two. Failures come back as a FileResult or an empty optional, so errno
 * is saved before any cleanup call can change it.
 */
#include "engine/platform/FileUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "engine/core/Log.h"

namespace eng {
namespace {

// Lets callers join a root and a relative path by plain concatenation. An empty path stays empty,
// since adding a slash would turn it into the file system's root.
std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path.push_back('/');
    return path;
}

std::string errorText(std::string_view what, std::string_view path, int err) {
    std::string s(what);
    s += " ";
    s += path;
    s += ": ";
    s += std::strerror(err);
    return s;
}

bool isFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool writeAll(int fd, std::string_view bytes, int& err) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        // write() may take only part of the bytes, so the loop moves on by what was taken. An
        // interrupted call wrote nothing and is repeated.
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            return false;
        }
        // Zero bytes taken sets no errno, so a full disk is reported instead of looping forever.
        if (n == 0) {
            err = ENOSPC;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// Removes below an open folder without leaving it: entries are reached relative to the
// folder's descriptor and links are unlinked, never entered.
bool removeBelow(int dirFd, std::string& error) {
    // On success the stream owns dirFd and closedir closes it; on failure it is closed by hand.
    // Either way the caller must not close it again.
    DIR* dir = ::fdopendir(dirFd);
    if (!dir) {
        error = std::strerror(errno);
        ::close(dirFd);
        return false;
    }
    bool ok = true;
    while (dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        struct stat st {};
        if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            // A failed entry does not stop the loop: as much as possible is removed, and error
            // keeps the last failure only.
            ok = false;
            error = std::strerror(errno);
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            // O_NOFOLLOW makes the open fail if the entry was swapped for a link after the fstatat
            // above. Each level of nesting keeps one descriptor open until its folder is done.
            int child = ::openat(::dirfd(dir), e->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child < 0 || !removeBelow(child, error)) {
                if (child < 0) error = std::strerror(errno);
                ok = false;
                continue;
            }
            if (::unlinkat(::dirfd(dir), e->d_name, AT_REMOVEDIR) != 0) {
                ok = false;
                error = std::strerror(errno);
            }
        } else if (::unlinkat(::dirfd(dir), e->d_name, 0) != 0) {
            ok = false;
            error = std::strerror(errno);
        }
    }
    ::closedir(dir);
    return ok;
}

void listInto(const std::string& dir, std::vector<std::string>& out) {
    DIR* d = ::opendir(dir.c_str());
    // A folder that cannot be opened adds nothing to the list and raises no error.
    if (!d) return;
    while (dirent* e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        std::string path = dir + "/" + e->d_name;
        struct stat st {};
        // lstat reports a link as a link, so one that points to a folder is listed as an entry and
        // cannot lead the recursion into a loop.
        if (::lstat(path.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            listInto(path, out);
        } else {
            out.push_back(path);
        }
    }
    ::closedir(d);
}

}  // namespace

FileUtils& FileUtils::instance() {
    static FileUtils files;
    return files;
}

namespace {
// Roots are kept absolute: a relative one would be looked up again below the search paths.
std::string absoluteRoot(std::string path) {
    // An empty root stays unset. With /opt as the working folder, "game/../data" becomes
    // "/opt/data": the dots are resolved in the text alone, without looking at links on the disk.
    if (path.empty() || path.front() == '/') return path;
    std::error_code ec;
    auto abs = std::filesystem::absolute(path, ec);
    return ec ? path : abs.lexically_normal().string();
}
}  // namespace

void FileUtils::setInstalledRoot(std::string path) { _installedRoot = withSlash(absoluteRoot(std::move(path))); }
void FileUtils::setWritablePath(std::string path) { _writablePath = withSlash(absoluteRoot(std::move(path))); }

std::vector<std::string> FileUtils::searchPaths() const {
    // A custom list replaces the default one entirely, even when it is empty; only
    // resetSearchPaths brings the defaults back. moduleRoots does not look at it.
    if (_customSearchPaths) return *_customSearchPaths;
    std::vector<std::string> paths;
    if (!_writablePath.empty()) {
        paths.push_back(_writablePath + "src/");
        paths.push_back(_writablePath + "res/");
    }
    paths.push_back(_installedRoot + "src/");
    paths.push_back(_installedRoot + "res/");
    paths.push_back(_installedRoot);
    return paths;
}

void FileUtils::setSearchPaths(std::vector<std::string> paths) {
    for (auto& p : paths) p = withSlash(std::move(p));
    _customSearchPaths = std::move(paths);
}

void FileUtils::resetSearchPaths() { _customSearchPaths.reset(); }

std::vector<std::string> FileUtils::moduleRoots() const {
    std::vector<std::string> roots;
    if (!_writablePath.empty()) roots.push_back(_writablePath + "src/");
    roots.push_back(_installedRoot + "src/");
    return roots;
}

std::optional<std::string> FileUtils::findModule(std::string_view modulePath, std::string_view extension) const {
    std::string rel(modulePath);
    // Dots are replaced before the extension is added, so the extension keeps its own:
    // "hall.layer.ShopLayer" with ".lua" gives "hall/layer/ShopLayer.lua".
    std::replace(rel.begin(), rel.end(), '.', '/');
    rel += extension;
    for (const auto& root : moduleRoots()) {
        std::string full = root + rel;
        struct stat st {};
        // A folder of the same name does not count as a module, and the next root is tried.
        if (::stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return full;
    }
    return std::nullopt;
}

std::optional<std::string> FileUtils::resolve(std::string_view path) const {
    if (path.empty()) return std::nullopt;
    struct stat st {};
    if (path.front() == '/') {
        std::string p(path);
        // stat follows links, so a link whose target is missing counts as not found.
        if (::stat(p.c_str(), &st) == 0) return p;
        return std::nullopt;
    }
    for (const auto& root : searchPaths()) {
        std::string full = root + std::string(path);
        if (::stat(full.c_str(), &st) == 0) return full;
    }
    return std::nullopt;
}

std::optional<std::string> FileUtils::readBytes(std::string_view path) const {
    auto full = resolve(path);
    if (!full) return std::nullopt;
    return readFile(*full);
}

std::optional<std::string> FileUtils::readFile(std::string_view pathView) {
    std::string path(pathView);
    // Opening a folder as a stream can succeed on some platforms, so folders are turned away
    // first.
    if (path.empty() || isFolder(path)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream buffer;
    // Copying an empty file sets the failbit of buffer, which is not checked, so the result is an
    // empty string and not a missing value.
    buffer << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(buffer).str();
}

FileResult FileUtils::makeFolders(std::string_view dirView, std::vector<std::string>* made) {
    std::string dir(dirView);
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    if (dir.empty()) return FileResult::success();
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return FileResult::success();
        return FileResult::failure(errorText("cannot make folder", dir, ENOTDIR));
    }
    // Parents are made first by recursion, which ends at a folder that exists or a path without a
    // parent. With only "a" present, "a/b/c" adds "a/b" and then "a/b/c" to made. If a later step
    // fails, the folders already made stay.
    std::string parent = dirname(dir);
    if (!parent.empty()) {
        auto madeParent = makeFolders(parent, made);
        if (!madeParent) return madeParent;
    }
    if (::mkdir(dir.c_str(), 0755) != 0) {
        // Someone else may have made the folder since the stat above; that is success too, but it
        // is not listed in made.
        if (errno == EEXIST && isFolder(dir)) return FileResult::success();
        return FileResult::failure(errorText("cannot make folder", dir, errno));
    }
    if (made) made->push_back(dir);
    return FileResult::success();
}

namespace {

// The replace behind writeFile: a staged file, flushed and closed, renamed over path.
FileResult replaceFile(const std::string& path, std::string_view bytes, unsigned mode) {
    FileUtils::StagedFile staged;
    auto r = FileUtils::stageFile(path, bytes, mode, staged);
    if (!r) return r;
    int err = 0;
    // The flush must come before the rename, or a crash could leave the new name with lost
    // content.
    bool ok = ::fsync(staged.fd) == 0 || (err = errno, false);
    // The descriptor is set to -1 as it is closed, so discardStaged cannot close it a second time.
    // An earlier fsync error is kept over one from close.
    if (::close(std::exchange(staged.fd, -1)) != 0 && ok) ok = (err = errno, false);
    if (!ok) {
        FileUtils::discardStaged(staged);
        return FileResult::failure(errorText("cannot write", path, err));
    }
    return FileUtils::placeStaged(staged);
}

}  // namespace

FileResult FileUtils::writeFile(std::string_view path, std::string_view bytes) { return writeFile(path, bytes, 0644); }

FileResult FileUtils::writeFile(std::string_view pathView, std::string_view bytes, unsigned mode) {
    const std::string path(pathView);
    auto r = replaceFile(path, bytes, mode);
    if (!r) {
        log::warn("file write failed: " + r.error);
        return r;
    }
    // Best effort: make the new name itself durable.
    const std::string folder = dirname(path);
    int dirFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return FileResult::success();
}

FileResult FileUtils::stageFile(std::string_view pathView, std::string_view bytes, unsigned mode, StagedFile& out,
                                std::vector<std::string>* madeFolders) {
    // Cleared first, so an early failure leaves the caller nothing to close or remove. A
    // descriptor still held in out would be lost here, not closed.
    out = StagedFile{};
    const std::string path(pathView);
    if (path.empty() || path.back() == '/') return FileResult::failure("no file name");
    const std::string folder = dirname(path);
    // The temporary file sits in the target's folder because rename cannot cross file systems.
    std::string temp = path + ".tmpXXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0 && errno == ENOENT && !folder.empty()) {
        // The folder is made only when it is missing: a batch of files into one folder
        // does not look it up again for each.
        auto made = makeFolders(folder, madeFolders);
        if (!made) return made;
        // mkstemp writes into its template and may have altered it in the failed try, so it gets a
        // fresh one.
        temp = path + ".tmpXXXXXX";
        fd = ::mkstemp(temp.data());
    }
    if (fd < 0) return FileResult::failure(errorText("cannot create", temp, errno));
    int err = 0;
    // mkstemp creates the file with mode 0600; fchmod then sets the wanted bits exactly, as the
    // umask does not apply to it. This happens before any byte is written.
    const bool ok = (::fchmod(fd, static_cast<mode_t>(mode)) == 0 || (err = errno, false)) && writeAll(fd, bytes, err);
    // Filled in before ok is checked, because discardStaged needs the descriptor and the name to
    // clean up.
    out.path = path;
    out.temp = std::move(temp);
    out.fd = fd;
    if (!ok) {
        discardStaged(out);
        return FileResult::failure(errorText("cannot write", path, err));
    }
    return FileResult::success();
}

FileResult FileUtils::placeStaged(StagedFile& file) {
    if (file.temp.empty()) return FileResult::failure("nothing staged for " + file.path);
    if (::rename(file.temp.c_str(), file.path.c_str()) != 0) {
        const int err = errno;
        discardStaged(file);
        return FileResult::failure(errorText("cannot write", file.path, err));
    }
    // An empty temp marks the file as placed: a later discardStaged closes a descriptor still open
    // but removes nothing.
    file.temp.clear();
    return FileResult::success();
}

void FileUtils::discardStaged(StagedFile& file) {
    if (file.fd >= 0) ::close(file.fd);
    if (!file.temp.empty()) ::unlink(file.temp.c_str());
    // Resetting both fields makes a second call do nothing. The path is kept, as placeStaged still
    // names it in its error.
    file.fd = -1;
    file.temp.clear();
}

std::vector<std::string> FileUtils::listFiles(std::string_view dirView) {
    std::string dir(dirView);
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    std::vector<std::string> out;
    struct stat st {};
    // A link to a folder gives an empty list, since lstat does not follow it.
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return out;
    listInto(dir, out);
    return out;
}

FileResult FileUtils::remove(std::string_view pathView) {
    // Trailing slashes are cut because "link/" would make lstat look at the folder behind the link
    // instead of the link itself.
    std::string path(pathView);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return FileResult::success();
        return FileResult::failure(errorText("cannot remove", path, errno));
    }
    if (!S_ISDIR(st.st_mode)) {
        if (::unlink(path.c_str()) != 0) return FileResult::failure(errorText("cannot remove", path, errno));
        return FileResult::success();
    }
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return FileResult::failure(errorText("cannot open", path, errno));
    std::string error;
    bool ok = removeBelow(fd, error);
    // This rmdir decides the outcome, as it succeeds only on an empty folder. An error from
    // removeBelow is just added to its message, so an entry that vanished meanwhile does not make
    // the removal fail.
    if (::rmdir(path.c_str()) != 0) {
        return FileResult::failure(errorText("cannot remove", path, errno) + (ok ? "" : " (" + error + ")"));
    }
    return FileResult::success();
}

FileAttributes FileUtils::attributes(std::string_view pathView) {
    std::string path(pathView);
    FileAttributes a;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return a;
    a.isSymlink = S_ISLNK(st.st_mode);
    // For a link, stat overwrites st with the target's data, which the fields below then describe.
    // A dangling link keeps size 0 and is neither file nor folder.
    if (a.isSymlink && ::stat(path.c_str(), &st) != 0) {
        a.exists = true;  // a dangling link exists as a link
        return a;
    }
    a.exists = true;
    a.isFile = S_ISREG(st.st_mode);
    a.isDirectory = S_ISDIR(st.st_mode);
    a.size = static_cast<std::uint64_t>(st.st_size);
    a.modifiedSeconds = static_cast<std::int64_t>(st.st_mtime);
    return a;
}

std::string FileUtils::dirname(std::string_view path) {
    auto slash = path.rfind('/');
    // No slash and a slash only at the front both give an empty string: "a" and "/a" alike.
    if (slash == std::string_view::npos) return {};
    return std::string(path.substr(0, slash));
}

}  // namespace eng
