/*
 * Shows the card of one stage with its reward image, state picture and stage number. The detail
 * window is not opened straight from the button: the detail is fetched first, and the window opens
 * from the success callback with the answer added to the stage's type and id.
 */
#include "client/hall/node/GetPrzieItemNode.h"

#include "client/app/manager/UiManager.h"
#include "client/base/WeakCall.h"
#include "client/hall/layer/PrizeDetailLayer.h"
#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/ValueReader.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

HALL_REGISTER_VIEW(GetPrzieItemNode);

namespace prizecard {
// The state goes into the frame name as it is, so state 2 gives "img_state_2.png", and each state
// in use needs a frame of that name.
std::string stateFrame(const eng::Value& state) {
    return "hall/image/getPrize/img/img_state_" + values::asText(state, "") + ".png";
}
std::string stageText(const eng::Value& id) { return "期号：" + values::asText(id, ""); }
}  // namespace prizecard

void GetPrzieItemNode::initUi(const eng::Value& info) {
    using values::field;
    eng::Node* root = getResourceNode();
    _n.img_item = bind(root, "img_item");
    _n.sprite_time = bind<eng::Sprite>(root, "sprite_time");
    _n.txt_num = bind<eng::Text>(root, "txt_num");
    _n.btn_detail = bind<eng::Button>(root, "btn_detail");

    if (_n.img_item)
        UiManager::Instance().ShowHeadImg(_n.img_item->shared_from_this(),
                                          values::asText(field(info, "rewardUrl"), ""));
    if (_n.sprite_time) _n.sprite_time->setSpriteFrame(prizecard::stateFrame(field(info, "state")));
    if (_n.txt_num) _n.txt_num->setString(prizecard::stageText(field(info, "id")));
    addBtnEvt(_n.btn_detail, weakCall(this, &GetPrzieItemNode::onClickedDetail));
}

void GetPrzieItemNode::onClickedDetail() {
    // Type and id are copied out of the card here, so the callback works on its own copy and reads
    // nothing from the card later. The same pair serves as the request's parameter.
    const eng::Value typeAndId = {{"type", values::field(_info, "type")}, {"id", values::field(_info, "id")}};
    // Asked through the card: a card refilled away meanwhile drops the answer, and nothing opens.
    PrizeDetailLayer::getWindowHttpData(
        this, getSendFn(),
        [typeAndId](const eng::Value& detail) {
            // A fresh copy is needed because the value captured by the lambda is const and cannot
            // take the httpData key.
            eng::Value info = typeAndId;
            info["httpData"] = detail;
            UiManager::Instance().openWindow(PrizeDetailLayer::MODULE_PATH, info);
        },
        {}, typeAndId);
}
