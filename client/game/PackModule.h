#pragma once
// Running a pack's module by path: the registry loads the pack library when needed and the
// module's factory does the pack's set-up. Nothing is thrown; the result says why not.
#include <any>
#include <string>
#include <string_view>

#include "engine/platform/Value.h"

struct PackModuleLoad {
    bool ok = false;
    std::string error;  // why not, when !ok
};

class PackModule {
public:
    // Creates the module once; its view is dropped (these modules are set-up code, not windows).
    static PackModuleLoad run(std::string_view modulePath, const std::any& app = {}, const eng::Value& info = nullptr);
};
