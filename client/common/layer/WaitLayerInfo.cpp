#include "client/common/layer/WaitLayerInfo.h"

namespace {

std::int64_t wholeNumber(const eng::Value& v) {
    if (v.is_number_integer()) return v.get<std::int64_t>();
    if (v.is_number_float()) return static_cast<std::int64_t>(v.get<double>());
    if (v.is_string()) {
        const auto& s = v.get_ref<const std::string&>();
        if (!s.empty() && s.size() < 19 && s.find_first_not_of("0123456789") == std::string::npos) return std::stoll(s);
    }
    return 0;
}

std::string plainText(const eng::Value& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_integer()) return std::to_string(v.get<std::int64_t>());
    if (v.is_null()) return "";
    return v.dump();
}

eng::Value field(const eng::Value& info, const char* key) {
    auto it = info.find(key);
    return it == info.end() ? eng::Value() : *it;
}

}  // namespace

WaitLayerInfo WaitLayerInfo::read(const eng::Value& info) {
    WaitLayerInfo out;
    if (!info.is_object()) return out;
    out.raw = info;
    const std::int64_t mode = wholeNumber(field(info, "type"));
    if (mode >= 1 && mode <= 8) out.type = static_cast<WaitMode>(mode);
    out.socketId = wholeNumber(field(info, "socketId"));
    out.socketType = wholeNumber(field(info, "socketType"));
    if (auto ips = field(info, "arrSafeIps"); ips.is_array()) out.arrSafeIps = ips;
    out.roomId = field(info, "roomId");
    out.playKey = field(info, "playKey");
    out.goldType = field(info, "goldType");
    out.minNeed = field(info, "minNeed");
    out.timesType = field(info, "timesType");
    return out;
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
    return plainText(gameId) + "_playKey_" + plainText(playKey);
}
