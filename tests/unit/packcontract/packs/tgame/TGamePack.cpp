// A test game pack: its wait layer supplies the socket and the addresses the way a game's
// wait layer does, and its socket answers the chat and table-change calls.
#include <memory>
#include <string>

#include "client/app/manager/GameManager.h"
#include "client/common/layer/SocketWaitHooks.h"
#include "client/common/other/PbSocket.h"
#include "client/game/GameBase.h"
#include "client/packages/mvc/AppBase.h"
#include "client/rcs/Utils.h"
#include "engine/platform/ModuleRegistry.h"
#include "engine/scene/Node.h"

namespace {

class TGameSocket final : public PbSocket {
public:
    void sendChatMsg(int msgType, const std::string& msg, int chanel) override {
        Utils::utils::sendCustomEvt("TGAME_CHAT", eng::Value{{"msgType", msgType}, {"msg", msg}, {"chanel", chanel}});
    }
    void changeDisk(const std::string& param) override { Utils::utils::sendCustomEvt("TGAME_CHANGE_DISK", param); }
};

// Both the node that the registry hands out and the hooks that the client reaches through a cast.
class TGameWaitLayer final : public eng::Node, public SocketWaitHooks {
public:
    void getArrIpAndPorts(const WaitLayerInfo& info) override {
        // A new socket is made and registered in all modes, but addresses are filled in only when
        // the mode connects at once: type 4 in the test gets them, type 1 stays empty.
        _pbSocket = std::make_shared<TGameSocket>();
        GameManager::Instance().setSocket(_socketId, _pbSocket);
        if (info.connectsAtOnce()) _arrIpAndPort = addressesOf(info.arrSafeIps);
    }
    void loginServer() override { Utils::utils::sendCustomEvt("TGAME_LOGIN", _socketId); }
    void joinGoldRoom() override {
        // A layer without a gold room id sends a null value, so the event still goes out.
        Utils::utils::sendCustomEvt("TGAME_JOIN_GOLD", _goldRoomId ? eng::Value(*_goldRoomId) : eng::Value());
    }
    void onExtendEvt(const Command& cmd, const EventData&) override { ++extended; }
    int extended = 0;
};

class TGameUserInfo final : public UserInfoControl {
public:
    explicit TGameUserInfo(int viewSeat) : _viewSeat(viewSeat) {}
    void playSound(int kind, int n) override {
        Utils::utils::sendCustomEvt("TGAME_SOUND", eng::Value{{"seat", _viewSeat}, {"kind", kind}, {"n", n}});
    }

private:
    int _viewSeat;
};

// Each hook sends its own name as an event, which lets a test read the order in which GameBase
// calls them.
class TGameTable final : public GameBase {
protected:
    void doInitUi() override { Utils::utils::sendCustomEvt("TGAME_HOOK", "doInitUi"); }
    void doRegisterControl() override {
        // Keys start at 1 and equal the seat handed to the control. The event follows the loop, so
        // the controls are in place when it is heard.
        for (int seat = 1; seat <= USER_NUM; ++seat) _arrUserInfoControl[seat] = std::make_shared<TGameUserInfo>(seat);
        Utils::utils::sendCustomEvt("TGAME_HOOK", "doRegisterControl");
    }
    void doClearDisk() override { Utils::utils::sendCustomEvt("TGAME_HOOK", "doClearDisk"); }
};

}  // namespace

ENG_PACK_ENTRY(registrar) {
    registrar->add("tgame/layer/TGameWaitLayer", [](const std::any&, const std::string& name, const eng::Value& info) {
        auto layer = std::make_shared<TGameWaitLayer>();
        layer->setName(name);
        // Leads to getArrIpAndPorts, so the layer is returned with its socket already registered
        // in GameManager. The parameter has to be read into a WaitLayerInfo first, as it supplies
        // the socket id and the mode.
        layer->prepare(WaitLayerInfo::read(info));
        return std::static_pointer_cast<eng::Node>(layer);
    });
    registrar->add(
        "tgame.TGameTable",
        [](const std::any& app, const std::string& name, const eng::Value& info) -> std::shared_ptr<eng::Node> {
            // The test creates the table with an empty app, so this cast gives null and the table
            // is built without one.
            AppBase* const* a = std::any_cast<AppBase*>(&app);
            return ViewBase::create<TGameTable>(a ? *a : nullptr, name, info).view;
        });
    return true;
}
