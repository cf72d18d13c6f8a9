#include "client/common/layer/GetThingsLayer.h"

#include "client/app/manager/SoundManager.h"
#include "client/packages/mvc/RegisterView.h"
#include "engine/action/EaseBackInOut.h"
#include "engine/action/ScaleTo.h"
#include "engine/core/Log.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"

HALL_REGISTER_VIEW(GetThingsLayer);

namespace getthings {
namespace {
std::string plainText(const eng::Value& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_null()) return {};
    return v.dump();  // numbers as written: 50 stays "50"
}
}  // namespace

std::string goodsFrame(const eng::Value& type, const eng::Value& idx) {
    return "common/image/GetThings/sprite_goods_" + plainText(type) + "_" + plainText(idx) + ".png";
}

std::string countText(const eng::Value& count) { return "/" + plainText(count); }

}  // namespace getthings

void GetThingsLayer::initUi(const eng::Value& info) {
    eng::Node* root = getResourceNode();
    auto find = [&](eng::Node* parent, const char* name) {
        eng::Node* n = parent ? parent->getChildByName(name) : nullptr;
        if (!n) eng::log::error("common/layer/GetThingsLayer: no child " + std::string(name));
        return n;
    };
    _n.panel_content = find(root, "panel_content");
    _n.btn_close = find(_n.panel_content, "btn_close");
    _n.node_item = find(_n.panel_content, "node_item");
    _n.img_item = find(_n.node_item, "img_item");
    _n.txt_count = find(_n.node_item, "txt_count");

    std::weak_ptr<eng::Node> weak = weak_from_this();
    addBtnEvt(_n.btn_close, [weak](const eng::Value&) {
        if (auto self = std::static_pointer_cast<GetThingsLayer>(weak.lock())) self->onClickedClose();
    });

    const eng::Value none;
    const eng::Value& type = info.is_object() && info.contains("type") ? info["type"] : none;
    const eng::Value& idx = info.is_object() && info.contains("idx") ? info["idx"] : none;
    const eng::Value& count = info.is_object() && info.contains("count") ? info["count"] : none;
    if (auto* img = dynamic_cast<eng::ImageView*>(_n.img_item)) {
        std::string frame = getthings::goodsFrame(type, idx);
        if (!img->loadTexture(frame, eng::ImageView::TextureResType::PLIST))
            eng::log::warn("GetThingsLayer: no picture " + frame);
    }
    std::string amount = getthings::countText(count);
    if (auto* text = dynamic_cast<eng::Text*>(_n.txt_count)) text->setString(amount);
    else if (auto* atlas = dynamic_cast<eng::TextAtlas*>(_n.txt_count)) atlas->setString(amount);
    aniEnter();
}

void GetThingsLayer::aniEnter() {
    SoundManager::Instance().playSoundByKey(WIN_SOUND);
    if (!_n.node_item) return;
    _n.node_item->setScale(0);
    _n.node_item->runAction(eng::EaseBackInOut::create(eng::ScaleTo::create(ENTER_TIME, 1)));
}

void GetThingsLayer::onClickedClose() { removeFromParent(); }
