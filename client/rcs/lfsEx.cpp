/*
 * Wraps the engine's file calls for folders, listings, path parts and whole-file reads and writes.
 * writeFile creates the target's folder through mktreedir first, and it appends by reading the old
 * content and writing everything anew. Failures come back as false or none, except in remove,
 * which reports nothing.
 */
#include "client/rcs/lfsEx.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Md5.h"

namespace lfsEx {

std::string sumhexa(std::string_view data) { return eng::md5Hex(data); }

bool mktreedir(std::string_view dir) {
    if (dir.empty()) return true;
    if (eng::FileUtils::attributes(dir).isDirectory) return true;
    // The folder is looked up again after creation, so true means that it is there now.
    return eng::FileUtils::makeFolders(dir).ok && eng::FileUtils::attributes(dir).isDirectory;
}

// The result is dropped; a caller that depends on the file being gone has to check for itself.
void remove(std::string_view path) { (void)eng::FileUtils::remove(path); }

std::vector<std::string> getPaths(std::string_view dir, std::vector<std::string> list) {
    for (auto& p : eng::FileUtils::listFiles(dir)) list.push_back(std::move(p));
    return list;
}

std::vector<std::string> getBackPaths(std::string_view dir) {
    auto paths = getPaths(dir);
    int i = 1;
    for (auto& p : paths) {
        // Only the text of dir is cut: with dir "a", "a/b" becomes "/b", and with "a/" it becomes
        // "b".
        if (p.compare(0, dir.size(), dir) == 0) p.erase(0, dir.size());
        eng::log::info("paths[" + std::to_string(i++) + "] = " + p);
    }
    return paths;
}

std::string dirname(std::string_view path) { return eng::FileUtils::dirname(path); }

FileInfo getFileInfo(std::string_view path) {
    FileInfo info;
    auto slash = path.find_last_of('/');
    if (slash != std::string_view::npos) {
        info.dirname = std::string(path.substr(0, slash + 1));
        info.filename = std::string(path.substr(slash + 1));
    } else {
        info.filename = std::string(path);
    }
    // The first dot counts: "x/b.tar.gz" gives dirname "x/", basename "b" and extname ".tar.gz".
    // Without a dot, basename is the whole filename.
    auto dot = info.filename.find('.');
    info.basename = info.filename.substr(0, dot);
    info.extname = dot == std::string::npos ? std::string() : info.filename.substr(dot);
    return info;
}

std::optional<std::string> readfileContent(std::string_view path) { return eng::FileUtils::instance().readBytes(path); }

bool writeFile(std::string_view path, std::string_view data, std::string_view mode) {
    if (!mktreedir(dirname(path))) {
        eng::log::warn(std::string(path) + "文件写入失败");
        return false;
    }
    // Declared outside the branch because data may point into it until the write below.
    std::string joined;
    if (!mode.empty() && mode[0] == 'a') {
        // Append: the old content first, then the whole file replaced at once.
        if (auto old = eng::FileUtils::instance().readBytes(path)) {
            joined = *old + std::string(data);
            data = joined;
        }
    }
    auto r = eng::FileUtils::writeFile(path, data, 0644);
    if (!r) {
        eng::log::warn(std::string(path) + "文件写入失败");
        return false;
    }
    return true;
}

}  // namespace lfsEx
