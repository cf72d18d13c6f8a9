/*
 * Chooses the implementation behind VoiceSdk: create calls the factory held in one static slot, or
 * makes a DesktopVoiceSdk when that is empty.
 */
#include "engine/platform/VoiceSdk.h"

#include "engine/platform/DesktopVoiceSdk.h"

namespace eng {
namespace {
VoiceSdk::Factory& factorySlot() {
    static VoiceSdk::Factory factory;
    return factory;
}
}  // namespace

std::unique_ptr<VoiceSdk> VoiceSdk::create() {
    if (auto& f = factorySlot()) return f();
    return std::make_unique<DesktopVoiceSdk>();
}

void VoiceSdk::setFactory(Factory factory) { factorySlot() = std::move(factory); }

}  // namespace eng
