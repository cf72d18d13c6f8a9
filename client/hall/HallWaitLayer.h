#pragma once
// Module "hall/HallWaitLayer": the hall connection's waiting layer (mode 4 after the HTTP
// login, mode 3 after a lost hall connection). It picks a hall server, points the hall's web
// URL templates at it, has the match and club packs installed first, connects the one
// HallSocket, sends the gate login and closes on its reply.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "client/app/models/gameConfig.h"
#include "client/common/layer/LoadAndSocketLayer.h"
#include "engine/core/Scheduler.h"

namespace hallwait {
// The addresses of `hall_list` (HallServerEntry records): usable entries (isopen 1, this
// build's environment), each of their "," separated `safe_ips` as {ip, tcpport, webport}, in order.
std::vector<IpAndPort> hallAddresses(const eng::Value& hallList);
// The toast while a pack is fetched, and the question when its download failed.
std::string downloadingText(const std::string& packName);
std::string downloadFailedText(const std::string& packName);
}  // namespace hallwait

class HallWaitLayer final : public LoadAndSocketLayer {
    HALL_VIEW_LAYOUT(HallWaitLayer, "hall/HallWaitLayer", "common/layer/WaitLayer")

public:
    // The packs installed before the connection, in this order: the match pack, the club pack.
    static constexpr std::array<std::int64_t, 2> PRE_DOWNLOAD_PACKAGE_KEY = {gameConfig::MATCH_PACK_ID,
                                                                             gameConfig::CLUB_PACK_ID};

    void getArrIpAndPorts(const WaitLayerInfo& info) override;
    void connetGameServer() override;
    void loginServer() override;
    void onExtendEvt(const Command& cmd, const EventData& data) override;
    void onCoustomEvt(const Command& cmd, const EventData& data) override;

    // The first pack that is missing is downloaded (the layer comes back here when it ends);
    // with both installed, the prepared connection step runs, once.
    void initGame();

    // The pack being downloaded, if any.
    const std::optional<std::int64_t>& downloading() const { return _downloading; }

private:
    void watchDownload(std::shared_ptr<eng::Node> layer);
    void downloadFailed(std::int64_t packId);
    void stopWatching();

    std::function<void()> _connectStep;
    std::optional<std::int64_t> _downloading;
    std::weak_ptr<eng::Node> _downLayer;
    eng::TimerHandle _watchTimer = 0;
};
