#pragma once
// Module "club.ClubInit": loading it loads the club pack (folder "club"), whose module of that
// name installs the pack's ClubInterface, ClubData and ClubHttp. Loaded by the hall connection
// before its first connect; loading again does nothing.
#include <any>
#include <memory>

#include "client/game/PackModule.h"

class ClubInterface;
class ClubData;
class ClubHttp;

class ClubInit {
public:
    static constexpr const char* MODULE = "club.ClubInit";

    // Ok once the pack's module has run and installed all three objects.
    static PackModuleLoad load(const std::any& app = {});
    static bool isLoaded();

    // Called by the pack's "club.ClubInit" module.
    static void install(std::shared_ptr<ClubInterface> club, std::shared_ptr<ClubData> data,
                        std::shared_ptr<ClubHttp> http);

    // Forgets the installed objects (tests, and a log-out that drops the pack's state).
    static void reset();
};
