/*
 * Keeps one process-wide target platform, Desktop until setTarget() changes it, and translates
 * between platforms and their text names.
 */
#include "engine/platform/Platform.h"

#include <algorithm>
#include <cctype>

namespace eng {
namespace {
TargetPlatform& current() {
    static TargetPlatform platform = TargetPlatform::Desktop;
    return platform;
}
}  // namespace

TargetPlatform Platform::target() { return current(); }
void Platform::setTarget(TargetPlatform platform) { current() = platform; }

bool Platform::isApple() {
    auto t = target();
    return t == TargetPlatform::IPhone || t == TargetPlatform::IPad || t == TargetPlatform::Mac;
}

std::optional<TargetPlatform> Platform::parse(std::string_view name) {
    std::string s(name);
    // The lambda takes unsigned char because std::tolower is undefined for most negative values,
    // which a plain char above 127 may be.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    // Several names share a platform, so a round trip may change the text: "Linux" parses to
    // Desktop, whose name() is "desktop".
    if (s == "desktop" || s == "windows" || s == "linux") return TargetPlatform::Desktop;
    if (s == "android") return TargetPlatform::Android;
    if (s == "ios" || s == "iphone") return TargetPlatform::IPhone;
    if (s == "ipad") return TargetPlatform::IPad;
    if (s == "mac") return TargetPlatform::Mac;
    return std::nullopt;
}

std::string Platform::name(TargetPlatform platform) {
    switch (platform) {
        case TargetPlatform::Desktop: return "desktop";
        case TargetPlatform::Android: return "android";
        case TargetPlatform::IPhone: return "iphone";
        case TargetPlatform::IPad: return "ipad";
        case TargetPlatform::Mac: return "mac";
    }
    // Reached just by a value cast from outside the enum.
    return "desktop";
}

}  // namespace eng
