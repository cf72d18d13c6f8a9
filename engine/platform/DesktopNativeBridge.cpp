/*
 * Only logs the method name of each native call, whichever alternative of the variant it is.
 */
#include "engine/platform/DesktopNativeBridge.h"

#include "engine/core/Log.h"

namespace eng {

void DesktopNativeBridge::call(const NativeCall& call) {
    const std::string& method = std::visit([](const auto& c) -> const std::string& { return c.method; }, call);
    log::debug("native call not made on the desktop: " + method);
}

}  // namespace eng
