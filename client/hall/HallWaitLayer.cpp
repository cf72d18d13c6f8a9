/*
 * Takes the hall connection from a list of addresses to a logged-in socket. connetGameServer picks
 * an address and stores the connecting work in _connectStep; initGame runs it once no pack is
 * missing. While a pack is fetched, control leaves this class and comes back either through the
 * finish event or through the watch timer, which reports a failure. _downloading and _downLayer
 * describe the one download awaited, and both ways back clear them before going on.
 */
#include "client/hall/HallWaitLayer.h"

#include <utility>

#include "client/app/manager/DataManager.h"
#include "client/app/manager/GameManager.h"
#include "client/app/manager/UiManager.h"
#include "client/base/WeakCall.h"
#include "client/club/ClubInit.h"
#include "client/club/ClubInterface.h"
#include "client/cmd/CMD.h"
#include "client/common/layer/DownGameNoticeTarget.h"
#include "client/config.h"
#include "client/hall/HallSocket.h"
#include "client/match/MatchInit.h"
#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/ValueReader.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"

HALL_REGISTER_VIEW(HallWaitLayer);

namespace hallwait {

using values::field;

std::vector<IpAndPort> hallAddresses(const eng::Value& hallList) {
    std::vector<IpAndPort> out;
    if (!hallList.is_array()) return out;
    for (const auto& entry : hallList) {
        // An entry without `isopen` reads as 0 and is passed over like a closed one.
        if (values::asInteger(field(entry, "isopen"), 0) != 1) continue;
        if (values::asText(field(entry, "evironment"), "") != config::GAME_EVIRONMENT) continue;
        const std::string ips = values::asText(field(entry, "safe_ips"), "");
        std::size_t from = 0;
        // With "a,b" the pieces start at 0 and 2, then from becomes 4, past the size of 3, and the
        // loop ends. The <= also lets an empty piece after a last comma through; fromValue decides
        // whether it makes an address.
        while (from <= ips.size()) {
            std::size_t comma = ips.find(',', from);
            if (comma == std::string::npos) comma = ips.size();
            std::string ip = ips.substr(from, comma - from);
            const auto first = ip.find_first_not_of(' ');
            // " ab " has first 1 and last 2, so two characters are kept. A piece of blanks is
            // caught beforehand, as substr would throw on a start of npos.
            ip = first == std::string::npos ? std::string() : ip.substr(first, ip.find_last_not_of(' ') - first + 1);
            auto address = IpAndPort::fromValue(
                {{"ip", ip}, {"port", field(entry, "tcpport")}, {"webPort", field(entry, "webport")}});
            if (address) out.push_back(std::move(*address));
            from = comma + 1;
        }
    }
    return out;
}

std::string downloadingText(const std::string& packName) { return "正在下载" + packName + "数据，请耐心等待。"; }

std::string downloadFailedText(const std::string& packName) { return packName + "数据下载失败，是否重新下载？"; }

}  // namespace hallwait

void HallWaitLayer::getArrIpAndPorts(const WaitLayerInfo& info) {
    // Set before the branch, because the reconnect way returns early and needs the socket too.
    _pbSocket = HallSocket::Instance().asPbSocket();
    if (info.type == WaitMode::Reconnect) {
        // On a reconnect arrSafeIps already holds plain addresses, so they are neither filtered by
        // environment nor saved again; after a login it holds the `hall_list` records.
        _arrIpAndPort = addressesOf(info.arrSafeIps);
        return;
    }
    // A login reply without `hall_list` reads as an empty list: "无可用链接" when connecting.
    _arrIpAndPort = hallwait::hallAddresses(info.arrSafeIps);
    saveAddresses();
}

void HallWaitLayer::connetGameServer() {
    if (_arrIpAndPort.empty()) {
        showErrMsg("无可用链接", true);
        return;
    }
    // A copy, since the step below may run much later, after downloads, and must connect to the
    // same server the web endpoints were pointed at.
    const IpAndPort address = _arrIpAndPort[socketwait::pickIndex(_arrIpAndPort.size())];
    // The hall's web endpoints go to the server of the socket, from the templates each time.
    gameConfig::gameConfig().pointAtHallServer(address.ip, address.webPort);
    AppBase* app = getApp() ? getApp() : UiManager::Instance().getApp();
    // Only prepared here. The address and app are captured by value, while the MATCH flag is read
    // when the step runs. In the step ClubInit::load comes before ClubInterface::Instance() is
    // asked for, and MatchInit likewise.
    _connectStep = [address, app] {
        const bool match = UiManager::Instance().MATCH;
        ClubInit::load(std::any(app));
        if (match) MatchInit::load(std::any(app));
        if (auto* club = ClubInterface::Instance()) club->initUrlClub(address);
        HallSocket::Instance().init(address.ip, address.port, gameConfig::gameId::HALL, 0);
        if (match)
            if (auto* m = MatchInit::Instance()) m->initUrl(address);
    };
    initGame();
}

// Starts over from the first pack at each entry. With both missing, the first call fetches the
// match pack, the call after its finish fetches the club pack, and the third connects.
void HallWaitLayer::initGame() {
    for (const std::int64_t packId : PRE_DOWNLOAD_PACKAGE_KEY) {
        const eng::Value id(packId);
        // True means that the pack is already there and needs no download.
        if (GameManager::Instance().isGameExit(id)) continue;
        auto& ui = UiManager::Instance();
        auto layer = ui.openWindow("common/layer/DownGameLayer", id);
        if (auto* notice = dynamic_cast<DownGameNoticeTarget*>(layer.get())) notice->setNoticeState(false);
        ui.showMsgTips(hallwait::downloadingText(GameManager::Instance().getGameIdToName(id)));
        _downloading = packId;
        watchDownload(layer);
        return;
    }
    // The member is emptied before the step runs, so a further call of initGame finds nothing to
    // run and does not connect twice.
    if (auto step = std::exchange(_connectStep, nullptr)) step();
}

// The download layer ends with DOWNLOAD_GAME_FINISH on success and closes without it on a
// failure; a layer that has gone while the pack is still awaited is a failed download.
void HallWaitLayer::watchDownload(std::shared_ptr<eng::Node> layer) {
    // Must come before _downLayer is set, as it clears that pointer along with the old timer.
    stopWatching();
    _downLayer = layer;
    _watchTimer = eng::Director::instance().getScheduler().schedule(
        this,
        weakCall(this,
                 [](HallWaitLayer& self) {
                     auto down = self._downLayer.lock();
                     // A layer that still exists but has left the screen counts as gone. If
                     // openWindow gave no layer, the first check already takes the failure path.
                     if (down && down->isRunning()) return;
                     if (self._downloading) self.downloadFailed(*self._downloading);
                 }),
        0);
}

// May be called with nothing being watched: 0 stands for no timer.
void HallWaitLayer::stopWatching() {
    if (_watchTimer) eng::Director::instance().getScheduler().unschedule(_watchTimer);
    _watchTimer = 0;
    _downLayer.reset();
}

void HallWaitLayer::downloadFailed(std::int64_t packId) {
    // Without this the timer would find the layer gone again and put up a second question.
    // _connectStep is kept, so a retry through initGame still leads to the server chosen before.
    stopWatching();
    _downloading.reset();
    eng::log::warn("hall wait layer: the download of pack " + std::to_string(packId) + " failed");
    const std::string logOut(CMD::USER_DEFINE::USER_CANCLE);
    UiManager::Instance().showAlert(
        hallwait::downloadFailedText(GameManager::Instance().getGameIdToName(eng::Value(packId))),
        std::function<void(const eng::Value&)>(weakCall(this, &HallWaitLayer::initGame)), logOut, {}, 1, logOut);
}

void HallWaitLayer::onCoustomEvt(const Command& cmd, const EventData& data) {
    if (cmd == CMD::USER_DEFINE::DOWNLOAD_GAME_FINISH) {
        // The watch ends before anything else, or the closing of the finished download layer would
        // be taken for a failure.
        stopWatching();
        _downloading.reset();
        initGame();
        return;
    }
    LoadAndSocketLayer::onCoustomEvt(cmd, data);
}

void HallWaitLayer::loginServer() {
    const eng::Value& infos = DataManager::Instance().getSocketInfos();
    HallSocket::Instance().login(values::field(infos, "uname"), values::field(infos, "pwd"));
}

void HallWaitLayer::onExtendEvt(const Command& cmd, const EventData&) {
    // The reply's data is not looked at: its arrival alone closes the layer.
    if (cmd == CMD::GATE_SERVER::RES_GATE_LOGIN) close();
}
