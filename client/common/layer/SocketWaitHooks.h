#pragma once
// What a wait layer on LoadAndSocketLayer supplies: the socket object to connect, the
// addresses, and the steps after the connection. LoadAndSocketLayer takes this on beside its
// window base; a game's wait layer (from its pack) fills the hooks and fields.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "client/common/layer/IpAndPort.h"
#include "client/common/layer/WaitLayerInfo.h"
#include "client/rcs/CustomEvt.h"

class PbSocket;

class SocketWaitHooks {
public:
    virtual ~SocketWaitHooks();

    // At creation: set _pbSocket and, for the modes that connect at once (2, 3, 4, 7, 8),
    // fill _arrIpAndPort from `arrSafeIps` of the parameter.
    virtual void getArrIpAndPorts(const WaitLayerInfo& info) {}
    // The connection of this socket id is established: send the login or entry request.
    virtual void loginServer() {}
    // A gold-coin reply kept the connected server: enter _goldRoomId (any room when absent).
    virtual void joinGoldRoom() {}
    // Every event the layer's own listener does not take.
    virtual void onExtendEvt(const Command& cmd, const EventData& data) {}

    std::int64_t socketId() const { return _socketId; }
    std::int64_t socketType() const { return _socketType; }
    const std::shared_ptr<PbSocket>& pbSocket() const { return _pbSocket; }
    const std::vector<IpAndPort>& arrIpAndPort() const { return _arrIpAndPort; }
    const std::optional<std::int64_t>& goldRoomId() const { return _goldRoomId; }
    bool isChangeDisk() const { return _isChangeDisk; }

    // Fills the fields a layer starts from (socket id and type) and runs getArrIpAndPorts.
    void prepare(const WaitLayerInfo& info);

    // The usable addresses of a list of {ip, port, webPort} tables, in order.
    static std::vector<IpAndPort> addressesOf(const eng::Value& list);

protected:
    std::int64_t _socketId = 0;
    std::int64_t _socketType = 0;
    std::shared_ptr<PbSocket> _pbSocket;
    std::vector<IpAndPort> _arrIpAndPort;
    std::optional<std::int64_t> _goldRoomId;
    bool _isChangeDisk = false;
};
