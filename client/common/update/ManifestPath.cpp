/*
 * Judges a manifest path by its text first, then maps it to a file below a root, resolving through
 * the file system only when a link lies on the way. segments does the splitting for the form test,
 * the pack test and the walk over the disk. targetBelow repeats the form test itself, because it
 * can be called directly with a root resolved earlier.
 */
#include "client/common/update/ManifestPath.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::vector<std::string_view> ManifestPath::segments(std::string_view path) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    // Empty pieces are kept so that isAcceptable can refuse them: "res//a" gives "res", "" and
    // "a". The views point into the caller's text and must not outlive it.
    while (true) {
        auto slash = path.find('/', start);
        out.push_back(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return out;
}

bool ManifestPath::isAcceptable(std::string_view path, std::string_view kind) {
    if (path.empty() || path.size() > 1024) return false;
    if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos) return false;
    auto segs = segments(path);
    if (segs.size() < 2) return false;
    if (segs[0] != "res" && segs[0] != "src") return false;
    if (!kind.empty() && segs[0] != kind) return false;
    for (auto s : segs)
        if (s.empty() || s == "." || s == "..") return false;
    return true;
}

std::optional<std::string> ManifestPath::canonicalRoot(const std::string& root) {
    if (root.empty()) return std::nullopt;
    std::error_code ec;
    // The weak form accepts a tail that does not exist yet, so a folder still to be created
    // resolves too.
    fs::path base = fs::weakly_canonical(fs::path(root), ec);
    if (ec) return std::nullopt;
    std::string out = base.string();
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

std::optional<std::string> ManifestPath::targetInside(const std::string& root, std::string_view path) {
    if (!isAcceptable(path)) return std::nullopt;
    auto base = canonicalRoot(root);
    if (!base) return std::nullopt;
    return targetBelow(*base, path);
}

std::optional<std::string> ManifestPath::targetBelow(const std::string& base, std::string_view path) {
    if (base.empty() || !isAcceptable(path)) return std::nullopt;
    // Walk the existing part of the path: while it holds no link, the target is plainly
    // base/path (an acceptable path has no "." or ".."). Only a link needs resolving.
    std::string walked = base;
    bool linked = false;
    for (auto seg : segments(path)) {
        walked += '/';
        walked += seg;
        struct stat st {};
        // lstat reports the link itself; stat would follow it and the link would go unnoticed.
        if (::lstat(walked.c_str(), &st) != 0) break;  // the rest is yet to be made
        if (S_ISLNK(st.st_mode)) {
            linked = true;
            break;
        }
    }
    const std::string plain = base + "/" + std::string(path);
    if (!linked) return plain;
    std::error_code ec;
    const fs::path target = fs::weakly_canonical(fs::path(plain), ec);
    if (ec) return std::nullopt;
    // Compare whole segments: "/data/w" must not accept "/data/w2/x".
    const fs::path b(base);
    auto bi = b.begin();
    auto ti = target.begin();
    for (; bi != b.end(); ++bi, ++ti) {
        if (bi->empty()) continue;
        if (ti == target.end() || *bi != *ti) return std::nullopt;
    }
    // Reached when the base has been matched in full; a link that leads back to the root leaves no
    // segment over.
    if (ti == target.end()) return std::nullopt;  // the root itself is no file
    return target.string();
}

bool ManifestPath::belongsToPack(std::string_view kind, std::string_view path, std::string_view pack) {
    if (pack.empty()) return false;
    auto segs = segments(path);
    // Three segments are the least: "src/a/x" lies in pack "a", "src/a" does not.
    return segs.size() >= 3 && segs[0] == kind && segs[1] == pack;
}
