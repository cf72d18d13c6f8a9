/*
 * Keeps the process-wide bridge in one slot filled on first use, and leads the shell's answers,
 * whether JSON text or a ready record, through the same checks to the one handler.
 */
#include "engine/platform/NativeBridge.h"

#include "engine/platform/DesktopNativeBridge.h"
#include "engine/platform/Json.h"

namespace eng {
namespace {
std::shared_ptr<NativeBridge>& sharedSlot() {
    static std::shared_ptr<NativeBridge> bridge;
    return bridge;
}
}  // namespace

NativeBridge& NativeBridge::instance() {
    auto& slot = sharedSlot();
    if (!slot) slot = std::make_shared<DesktopNativeBridge>();
    return *slot;
}

void NativeBridge::setShared(std::shared_ptr<NativeBridge> bridge) { sharedSlot() = std::move(bridge); }

bool NativeBridge::deliverJsonAnswer(std::string_view jsonText) {
    auto record = json::parse(jsonText);
    if (!record) return false;
    return deliverRecordAnswer(*record);
}

bool NativeBridge::deliverRecordAnswer(const Value& record) {
    if (!_handler || !record.is_object()) return false;
    auto cmd = record.find("cmd");
    // "cmd" must be a non-empty text: {"cmd": 5} and {"cmd": ""} are both refused, and the caller
    // gets false.
    if (cmd == record.end() || !cmd->is_string() || cmd->get<std::string>().empty()) return false;
    auto handler = _handler;  // the handler may replace itself
    handler(record);
    return true;
}

}  // namespace eng
