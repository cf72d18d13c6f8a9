#pragma once
// The target platform the client behaves as. On Linux this is the desktop test build (the
// design's "Windows" branch); a setting can select another so tests can walk those roads.
#include <optional>
#include <string>
#include <string_view>

namespace eng {

enum class TargetPlatform { Desktop, Android, IPhone, IPad, Mac };

class Platform {
public:
    static TargetPlatform target();
    static void setTarget(TargetPlatform platform);

    static bool isDesktop() { return target() == TargetPlatform::Desktop; }
    static bool isAndroid() { return target() == TargetPlatform::Android; }
    // iPhone, iPad and Mac share the named-argument bridge.
    static bool isApple();

    // "desktop" (also "windows", "linux"), "android", "ios"/"iphone", "ipad", "mac"; case-insensitive.
    static std::optional<TargetPlatform> parse(std::string_view name);
    static std::string name(TargetPlatform platform);
};

}  // namespace eng
