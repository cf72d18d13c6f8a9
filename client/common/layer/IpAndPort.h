#pragma once
// One server address: the socket's ip and port, and the port of the hall's web endpoints on
// the same ip. Saved server lists in socketInfos hold them as {ip, port, webPort}.
#include <optional>
#include <string>

#include "engine/platform/Value.h"

struct IpAndPort {
    std::string ip;
    int port = 0;
    int webPort = 0;

    eng::Value toValue() const { return {{"ip", ip}, {"port", port}, {"webPort", webPort}}; }

    // None unless ip is a non-empty text and port a whole number (a text of digits counts);
    // webPort may be absent.
    static std::optional<IpAndPort> fromValue(const eng::Value& v) {
        if (!v.is_object()) return std::nullopt;
        auto number = [](const eng::Value& n) -> std::optional<int> {
            if (n.is_number_integer()) return n.get<int>();
            if (n.is_string()) {
                const auto& s = n.get_ref<const std::string&>();
                if (s.empty() || s.size() > 9 || s.find_first_not_of("0123456789") != std::string::npos)
                    return std::nullopt;
                return std::stoi(s);
            }
            return std::nullopt;
        };
        auto ip = v.find("ip");
        auto port = v.find("port");
        if (ip == v.end() || !ip->is_string() || ip->get_ref<const std::string&>().empty() || port == v.end()) {
            return std::nullopt;
        }
        auto p = number(*port);
        if (!p) return std::nullopt;
        IpAndPort out{ip->get<std::string>(), *p, 0};
        if (auto w = v.find("webPort"); w != v.end()) out.webPort = number(*w).value_or(0);
        return out;
    }

    bool operator==(const IpAndPort&) const = default;
};
