/*
 * Shows one reward and waits for the close button. initUi binds the nodes, picks the picture from
 * the reward's type and index, writes the amount and then starts the entrance, which plays a sound
 * and scales the item up.
 */
#include "client/common/layer/GetThingsLayer.h"

#include "client/app/manager/SoundManager.h"
#include "client/base/WeakCall.h"
#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/Utils.h"
#include "client/rcs/ValueReader.h"
#include "engine/action/EaseBackInOut.h"
#include "engine/action/ScaleTo.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"

HALL_REGISTER_VIEW(GetThingsLayer);

namespace getthings {

// Type 1 with idx 2 gives "common/image/GetThings/sprite_goods_1_2.png".
std::string goodsFrame(const eng::Value& type, const eng::Value& idx) {
    return "common/image/GetThings/sprite_goods_" + values::asText(type, "") + "_" + values::asText(idx, "") + ".png";
}

std::string countText(const eng::Value& count) { return "/" + values::asText(count, ""); }

}  // namespace getthings

void GetThingsLayer::initUi(const eng::Value& info) {
    using values::field;
    eng::Node* root = getResourceNode();
    _n.panel_content = bind(root, "panel_content");
    _n.btn_close = bind<eng::Button>(_n.panel_content, "btn_close");
    _n.node_item = bind(_n.panel_content, "node_item");
    _n.img_item = bind<eng::ImageView>(_n.node_item, "img_item");
    _n.txt_count = bind<eng::Widget>(_n.node_item, "txt_count");

    addBtnEvt(_n.btn_close, weakCall(this, &GetThingsLayer::onClickedClose));

    if (_n.img_item) {
        std::string frame = getthings::goodsFrame(field(info, "type"), field(info, "idx"));
        // PLIST looks the name up among the loaded sprite frames, not as a file of its own. A
        // missing frame is only logged, so the pop-up still opens with its amount.
        if (!_n.img_item->loadTexture(frame, eng::ImageView::TextureResType::PLIST))
            eng::log::warn(std::string(modulePath()) + ": no picture " + frame);
    }
    Utils::utils::setLabelText(_n.txt_count, getthings::countText(field(info, "count")));
    // Comes last, as it animates the node bound above.
    aniEnter();
}

void GetThingsLayer::aniEnter() {
    SoundManager::Instance().playSoundByKey(WIN_SOUND);
    if (!_n.node_item) return;
    // The growth starts from nothing and ends at full size after 0.8 seconds; the back easing
    // overshoots at both ends, so the scale briefly passes 1 before it settles.
    _n.node_item->setScale(0);
    _n.node_item->runAction(eng::EaseBackInOut::create(eng::ScaleTo::create(ENTER_TIME, 1)));
}

void GetThingsLayer::onClickedClose() { removeFromParent(); }
