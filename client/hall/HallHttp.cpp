#include "client/hall/HallHttp.h"

#include "client/app/manager/DataManager.h"
#include "client/app/manager/UiManagerLogic.h"
#include "client/app/models/gameConfig.h"
#include "client/rcs/ValueReader.h"
#include "engine/core/Log.h"
#include "engine/platform/Json.h"

namespace hallhttp {

std::optional<std::string> endpoint(std::string_view key) {
    const auto& table = gameConfig::gameConfig().url;
    auto it = table.find(std::string(key));
    if (it == table.end() || it->second.empty()) {
        eng::log::warn("hall: no address configured for " + std::string(key));
        return std::nullopt;
    }
    return it->second;
}

std::string ownUid() {
    auto me = DataManager::Instance().getMySelf();
    return me ? uimanager::urlEncode(values::asText(me->getUid(), "")) : std::string();
}

std::optional<std::int64_t> ownUidNumber() {
    auto me = DataManager::Instance().getMySelf();
    return me ? values::asInteger(me->getUid()) : std::nullopt;
}

std::optional<std::string> withUid(std::string_view endpointKey, std::string_view queryKey) {
    auto url = endpoint(endpointKey);
    if (!url) return std::nullopt;
    return *url + "?" + std::string(queryKey) + "=" + ownUid();
}

std::string fillPlaces(std::string_view format, const std::vector<std::string>& values) {
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's') {
            if (next < values.size()) out += values[next];
            ++next;
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

std::optional<eng::Value> decode(std::string_view body) { return eng::json::parse(body); }

bool codeOk(const eng::Value& reply) { return values::asInteger(values::field(reply, "code")) == CODE_OK; }

std::string msgOr(const eng::Value& reply, std::string_view fallback) {
    auto msg = msgOf(reply);
    return msg ? *msg : std::string(fallback);
}

std::optional<std::string> msgOf(const eng::Value& reply) {
    const auto& msg = values::field(reply, "msg");
    if (!msg.is_string() || msg.get<std::string>().empty()) return std::nullopt;
    return msg.get<std::string>();
}

std::optional<std::pair<std::string, std::string>> textsOfOk(std::string_view body, std::string_view first,
                                                             std::string_view second) {
    auto reply = decode(body);
    if (!reply || !codeOk(*reply)) return std::nullopt;
    return std::pair{values::asText(values::field(*reply, first), ""),
                     values::asText(values::field(*reply, second), "")};
}

}  // namespace hallhttp
