/*
 * Maps a resource name to candidate paths and returns the text of the first one that can be read,
 * through either the file utilities or a replacement reader.
 */
#include "engine/layout/ResFileReader.h"

#include "engine/platform/FileUtils.h"

namespace eng {

namespace {

ResFileReader::Reader& customReader() {
    static ResFileReader::Reader r;
    return r;
}

std::optional<std::string> defaultRead(const std::string& path) { return FileUtils::instance().readText(path); }

bool endsWith(const std::string& s, const char* tail) {
    std::string t(tail);
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

}  // namespace

std::optional<std::string> ResFileReader::read(const std::string& path) {
    // Refused before either reader is asked, so a replacement reader never sees such a path. The
    // test is for two dots anywhere, so "a..b" is refused as well.
    if (path.empty() || path.find("..") != std::string::npos) return std::nullopt;
    if (customReader()) return customReader()(path);
    return defaultRead(path);
}

void ResFileReader::setReader(Reader reader) { customReader() = std::move(reader); }

std::vector<std::string> ResFileReader::candidates(const std::string& name) {
    if (endsWith(name, ".json")) return {name};
    // The comparison is case-sensitive, hence both spellings of the export extension.
    for (const char* ext : {".csb", ".ExportJson", ".exportjson", ".xml"})
        if (endsWith(name, ext)) return {name, name.substr(0, name.size() - std::string(ext).size()) + ".json"};
    return {name + ".json"};
}

std::optional<ResFileReader::Found> ResFileReader::readAny(const std::string& name) {
    for (const std::string& c : candidates(name))
        if (auto text = read(c)) return Found{c, std::move(*text)};
    return std::nullopt;
}

}  // namespace eng
