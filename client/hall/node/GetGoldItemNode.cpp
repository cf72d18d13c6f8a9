/*
 * Shows one way to get gold: an icon, a title with its star count, a row of stars, a rich-text
 * description and a button. The level field drives both the numeral in the title and the number of
 * lit stars. The button does nothing by itself but run the callback held in _callback, so the
 * owner decides what the way leads to.
 */
#include "client/hall/node/GetGoldItemNode.h"

#include "client/app/manager/UiManager.h"
#include "client/base/WeakCall.h"
#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/ValueReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

HALL_REGISTER_VIEW(GetGoldItemNode);

namespace getgold {

std::string starsText(const eng::Value& level) {
    static const char* const numerals[] = {"一", "二", "三", "四", "五"};
    auto n = values::asInteger(level);
    // The range test guards the table index, as level 1 sits at position 0. Level 3 gives "三",
    // while 7 falls through to its plain text "7".
    if (n && *n >= 1 && *n <= 5) return numerals[*n - 1];
    return values::asText(level, "");
}

std::string titleText(const eng::Value& record) {
    return values::asText(values::field(record, "title"), "") + "——" + starsText(values::field(record, "level")) +
           "星推荐";
}

}  // namespace getgold

void GetGoldItemNode::initUi(const eng::Value& info) {
    eng::Node* root = getResourceNode();
    _n.img_icon = bind<eng::ImageView>(root, "img_icon");
    _n.txt_title = bind<eng::Text>(root, "txt_title");
    _n.node_level = bind(root, "node_level");
    _n.richtext_des = bind(root, "richtext_des");
    _n.btn_get = bind<eng::Button>(root, "btn_get");
    _n.txt_count = bind<eng::Text>(root, "txt_count");

    const std::string icon = values::asText(values::field(info, "icon"), "");
    // An empty icon name leaves the picture of the layout in place, since the directory alone
    // would name no image.
    if (_n.img_icon && !icon.empty())
        _n.img_icon->loadTexture(std::string(getgold::IMAGE_DIR) + icon, eng::ImageView::TextureResType::PLIST);
    if (_n.txt_title) _n.txt_title->setString(getgold::titleText(info));

    const auto level = values::asNumber(values::field(info, "level"), 0);
    if (_n.node_level) {
        // Stars are found by name, so their order among the children does not matter. At level 3,
        // img_1 to img_3 get the lit picture and img_4 and above the unlit one. Children that are
        // not image views, or whose name lacks a number after "img_", are left alone.
        for (const auto& child : _n.node_level->getChildren()) {
            auto* star = dynamic_cast<eng::ImageView*>(child.get());
            const std::string& name = child->getName();
            auto number = name.starts_with("img_") ? values::integerOf(std::string_view(name).substr(4)) : std::nullopt;
            if (!star || !number) continue;
            star->loadTexture(std::string(*number <= level ? getgold::LEVEL_ON : getgold::LEVEL_OFF),
                              eng::ImageView::TextureResType::PLIST);
        }
    }
    if (_n.richtext_des) {
        UiManager::Instance().ShowRichText(_n.richtext_des->shared_from_this(),
                                           values::asText(values::field(info, "des"), ""), {.AdaptFlag = false});
    }
    if (_n.btn_get) {
        _n.btn_get->setVisible(!values::asBool(values::field(info, "ignore_btn"), false));
        addBtnEvt(_n.btn_get, weakCall(this, &GetGoldItemNode::onClickedGet));
    }
    if (_n.txt_count) _n.txt_count->setString(values::asText(values::field(info, "text"), ""));
}

void GetGoldItemNode::onClickedGet() {
    // The callback is looked up at the tap, so it may be set after initUi; while none is set the
    // tap has no effect.
    if (_callback) _callback();
}
