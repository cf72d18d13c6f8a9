/*
 * Turns a socket body into a value through the shared codec, folding a codec error into one log
 * line and an empty result, so callers test a single optional.
 */
#include "client/common/other/ServerMessage.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/platform/ProtoCodec.h"

namespace servermessage {

std::optional<eng::Value> decode(std::string_view name, std::string_view body, std::string_view reader) {
    auto r = eng::ProtoCodec::instance().decode("ProtoNet." + std::string(name), body);
    if (!r) {
        eng::log::warn(std::string(reader) + ": " + std::string(name) + " did not decode: " + r.error);
        return std::nullopt;
    }
    return std::move(r.value);
}

}  // namespace servermessage
