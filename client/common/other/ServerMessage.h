#pragma once
// Server message bodies read by their ProtoNet message name, the one way every listener decodes
// what a socket published under a numeric id.
#include <optional>
#include <string_view>

#include "engine/platform/Value.h"

namespace servermessage {

// The record of ProtoNet.<name> in body; none, with a log line that starts with `reader`, when
// it does not decode.
std::optional<eng::Value> decode(std::string_view name, std::string_view body, std::string_view reader);

}  // namespace servermessage
