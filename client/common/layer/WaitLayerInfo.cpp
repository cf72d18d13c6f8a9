/*
 * Converts a wait layer's parameter between its loose table form and a typed record. read and
 * toValue share one table of member pointers, so a passed-on field is listed once and travels both
 * ways. The whole incoming table is kept beside the typed fields and serves as the base when
 * writing back, so fields unknown here survive the round trip.
 */
#include "client/common/layer/WaitLayerInfo.h"

#include "client/rcs/ValueReader.h"

namespace {

using values::field;

// The named fields that travel as they came.
struct PassedOn {
    const char* key;
    eng::Value WaitLayerInfo::*member;
};
constexpr PassedOn kPassedOn[] = {{"roomId", &WaitLayerInfo::roomId},
                                  {"playKey", &WaitLayerInfo::playKey},
                                  {"goldType", &WaitLayerInfo::goldType},
                                  {"minNeed", &WaitLayerInfo::minNeed},
                                  {"timesType", &WaitLayerInfo::timesType}};

}  // namespace

WaitLayerInfo WaitLayerInfo::read(const eng::Value& info) {
    WaitLayerInfo out;
    if (!info.is_object()) return out;
    out.raw = info;
    const std::int64_t mode = values::asInteger(field(info, "type"), 0);
    // The range test comes before the cast, so a type such as 9 leaves the mode at None.
    if (mode >= 1 && mode <= 8) out.type = static_cast<WaitMode>(mode);
    out.socketId = values::asInteger(field(info, "socketId"), 0);
    out.socketType = values::asInteger(field(info, "socketType"), 0);
    if (const auto& ips = field(info, "arrSafeIps"); ips.is_array()) out.arrSafeIps = ips;
    for (const auto& p : kPassedOn) out.*p.member = field(info, p.key);
    return out;
}

eng::Value WaitLayerInfo::toValue() const {
    eng::Value v = raw.is_object() ? raw : eng::Value::object();
    v["type"] = static_cast<int>(type);
    v["socketId"] = socketId;
    v["socketType"] = socketType;
    v["arrSafeIps"] = arrSafeIps.is_array() ? arrSafeIps : eng::Value::array();
    // A null member is skipped rather than written, which leaves whatever raw holds under that
    // key.
    for (const auto& p : kPassedOn)
        if (!(this->*p.member).is_null()) v[p.key] = this->*p.member;
    return v;
}

bool WaitLayerInfo::connectsAtOnce() const {
    switch (type) {
        case WaitMode::JoinRoom:
        case WaitMode::Reconnect:
        case WaitMode::Login:
        case WaitMode::EnterMatch:
        case WaitMode::EnterRoom: return true;
        default: return false;
    }
}

std::string WaitLayerInfo::matchingParam(const eng::Value& gameId, const eng::Value& playKey) {
    return values::asText(gameId, "") + "_playKey_" + values::asText(playKey, "");
}
