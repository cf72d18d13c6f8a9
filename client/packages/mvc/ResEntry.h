#pragma once
// A resource to preload or release: type one of "image", "plist", "armatrue-json",
// "armatrue-xml", "sound", "music", "pb", "animation".
#include <string>
#include <vector>

struct ResEntry {
    std::string type;
    std::string url;
    std::string plist;
    std::string keyName;
};

using ResList = std::vector<ResEntry>;
