#pragma once
// The schema reader: the bytes of a message-schema file named by a loader item, looked up
// through the search paths (so a pack's updated schema wins over the installed one).
#include <optional>
#include <string>
#include <string_view>

class GameTools {
public:
    // None when the file is missing, or when the path is absolute or climbs out with "..".
    static std::optional<std::string> getFileData(std::string_view path);
};
