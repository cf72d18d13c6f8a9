#include "client/common/update/ManifestPath.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::vector<std::string_view> ManifestPath::segments(std::string_view path) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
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

std::optional<std::string> ManifestPath::targetInside(const std::string& root, std::string_view path) {
    if (root.empty() || !isAcceptable(path)) return std::nullopt;
    std::error_code ec;
    const fs::path base = fs::weakly_canonical(fs::path(root), ec);
    if (ec) return std::nullopt;
    const fs::path target = fs::weakly_canonical(base / fs::path(std::string(path)), ec);
    if (ec) return std::nullopt;
    // Compare whole segments: "/data/w" must not accept "/data/w2/x".
    auto b = base.begin(), t = target.begin();
    for (; b != base.end(); ++b, ++t) {
        if (b->empty()) continue;  // a trailing separator of the root
        if (t == target.end() || *b != *t) return std::nullopt;
    }
    if (t == target.end()) return std::nullopt;  // the root itself is no file
    return target.string();
}

bool ManifestPath::belongsToPack(std::string_view kind, std::string_view path, std::string_view pack) {
    if (pack.empty()) return false;
    auto segs = segments(path);
    return segs.size() >= 3 && segs[0] == kind && segs[1] == pack;
}
