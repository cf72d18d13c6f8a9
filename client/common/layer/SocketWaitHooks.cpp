/*
 * Copies the socket fields from the wait parameter and turns address tables into usable addresses,
 * dropping entries that cannot be read.
 */
#include "client/common/layer/SocketWaitHooks.h"

SocketWaitHooks::~SocketWaitHooks() = default;

void SocketWaitHooks::prepare(const WaitLayerInfo& info) {
    _socketId = info.socketId;
    _socketType = info.socketType;
    // Runs last, so an override can already read the socket id and type.
    getArrIpAndPorts(info);
}

std::vector<IpAndPort> SocketWaitHooks::addressesOf(const eng::Value& list) {
    std::vector<IpAndPort> out;
    if (!list.is_array()) return out;
    for (const auto& entry : list) {
        if (auto address = IpAndPort::fromValue(entry)) out.push_back(std::move(*address));
    }
    return out;
}
