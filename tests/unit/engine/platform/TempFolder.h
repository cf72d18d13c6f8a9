#pragma once
// A fresh folder under /tmp for one test, removed with everything in it afterwards.
#include <cstdlib>
#include <string>

#include "engine/platform/FileUtils.h"

class TempFolder {
public:
    TempFolder() {
        std::string pattern = "/tmp/hall_test_XXXXXX";
        if (::mkdtemp(pattern.data())) _path = pattern;
    }
    ~TempFolder() {
        if (!_path.empty()) eng::FileUtils::remove(_path);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return _path; }
    std::string operator/(const std::string& rel) const { return _path + "/" + rel; }

private:
    std::string _path;
};
