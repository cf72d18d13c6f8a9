#pragma once
#include "engine/platform/NativeBridge.h"

namespace eng {

// The desktop build has no shell: no call is made and no answer ever comes.
class DesktopNativeBridge final : public NativeBridge {
public:
    void call(const NativeCall& call) override;
};

}  // namespace eng
