// A test game pack: the game's gold-coin wait layer, as the packs deliver it on the connection
// waiting layer. Built twice, as the pack folder of TLY ("tessaly") and of DDS ("dds"); each
// build registers the wait layer under its game's module path (GOLD_WAIT_LAYER).
#include <memory>
#include <string>

#include "client/app/manager/GameManager.h"
#include "client/common/layer/LoadAndSocketLayer.h"
#include "client/common/other/PbSocket.h"
#include "client/packages/mvc/AppBase.h"
#include "engine/platform/ModuleRegistry.h"

namespace {

class GoldWaitLayer final : public LoadAndSocketLayer {
    HALL_VIEW_RESOURCE(GoldWaitLayer, "common/layer/WaitLayer")
public:
    void getArrIpAndPorts(const WaitLayerInfo& info) override {
        _pbSocket = std::make_shared<PbSocket>();
        GameManager::Instance().setSocket(_socketId, _pbSocket);
        if (info.connectsAtOnce()) _arrIpAndPort = addressesOf(info.arrSafeIps);
    }
};

}  // namespace

ENG_PACK_ENTRY(registrar) {
    registrar->add(
        GOLD_WAIT_LAYER,
        [](const std::any& app, const std::string& name, const eng::Value& info) -> std::shared_ptr<eng::Node> {
            AppBase* const* a = std::any_cast<AppBase*>(&app);
            return ViewBase::create<GoldWaitLayer>(a ? *a : nullptr, name, info).view;
        });
    return true;
}
