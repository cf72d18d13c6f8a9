// A test game pack's replay scene: it shows the room and round it replays, and reports the
// parameter it was entered with (REPLAY_ENTERED) so a test can see it arrived whole.
#include <memory>
#include <string>

#include "client/packages/mvc/AppBase.h"
#include "client/packages/mvc/ViewBase.h"
#include "client/rcs/Utils.h"
#include "engine/platform/ModuleRegistry.h"
#include "engine/ui/Text.h"

namespace {

class RemarkScene final : public ViewBase {
protected:
    void onCreate(const eng::Value& info) override {
        setContentSize({1136, 640});
        auto label = eng::Text::create("回放 房间 " + info.value("roomId", eng::Value()).dump() + " 第 " +
                                           info.value("times", eng::Value()).dump() + " 局",
                                       "", 36);
        label->setName("txt_replay");
        label->setPosition(568, 320);
        addChild(label);
        Utils::utils::sendCustomEvt("REPLAY_ENTERED", info);
    }
};

}  // namespace

ENG_PACK_ENTRY(registrar) {
    registrar->add(
        "yymj/RemarkScene",
        [](const std::any& app, const std::string& name, const eng::Value& info) -> std::shared_ptr<eng::Node> {
            AppBase* const* a = std::any_cast<AppBase*>(&app);
            return ViewBase::create<RemarkScene>(a ? *a : nullptr, name, info).view;
        });
    return true;
}
