#pragma once
// One server address: the socket's ip and port, and the port of the hall's web endpoints on
// the same ip. Saved server lists in socketInfos hold them as {ip, port, webPort}.
#include <climits>
#include <optional>
#include <string>

#include "client/rcs/ValueReader.h"
#include "engine/platform/Value.h"

struct IpAndPort {
    std::string ip;
    int port = 0;
    int webPort = 0;

    eng::Value toValue() const { return {{"ip", ip}, {"port", port}, {"webPort", webPort}}; }

    // None unless ip is a non-empty text and port a whole number (values::asInteger, so a text
    // of digits counts); webPort may be absent.
    static std::optional<IpAndPort> fromValue(const eng::Value& v) {
        auto number = [](const eng::Value& n) -> std::optional<int> {
            auto i = values::asInteger(n);
            if (!i || *i < INT_MIN || *i > INT_MAX) return std::nullopt;
            return static_cast<int>(*i);
        };
        const eng::Value& ip = values::field(v, "ip");
        auto p = number(values::field(v, "port"));
        if (!ip.is_string() || ip.get_ref<const std::string&>().empty() || !p) return std::nullopt;
        return IpAndPort{ip.get<std::string>(), *p, number(values::field(v, "webPort")).value_or(0)};
    }

    bool operator==(const IpAndPort&) const = default;
};
