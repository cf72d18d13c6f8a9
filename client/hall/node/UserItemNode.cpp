/*
 * Fills one buyer row: nick, count, IP, time and head picture. The count and the IP are formatted
 * by the helpers of PrizeDetailLayer, so a change there also shows here.
 */
#include "client/hall/node/UserItemNode.h"

#include "client/app/manager/UiManager.h"
#include "client/hall/layer/PrizeDetailLayer.h"
#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/ValueReader.h"
#include "engine/ui/Text.h"

HALL_REGISTER_VIEW(UserItemNode);

void UserItemNode::initUi(const eng::Value& info) {
    using values::asText;
    using values::field;
    eng::Node* root = getResourceNode();
    _n.txt_nick = bind<eng::Text>(root, "txt_nick");
    _n.txt_num = bind<eng::Text>(root, "txt_num");
    _n.txt_ip = bind<eng::Text>(root, "txt_ip");
    _n.txt_time = bind<eng::Text>(root, "txt_time");
    _n.sprite_head = bind(root, "sprite_head");
    // Missing fields are written as empty texts, so no placeholder of the layout stays visible.
    if (_n.txt_nick) _n.txt_nick->setString(asText(field(info, "nick"), ""));
    if (_n.txt_num) _n.txt_num->setString(prizedetail::boughtText(field(info, "num")));
    if (_n.txt_ip) _n.txt_ip->setString(prizedetail::ipText(field(info, "ip")));
    if (_n.txt_time) _n.txt_time->setString(asText(field(info, "buyTime"), ""));
    // shared_from_this requires that the sprite is already owned by a shared_ptr; ShowHeadImg is
    // given such a handle instead of the bare pointer.
    if (_n.sprite_head)
        UiManager::Instance().ShowHeadImg(_n.sprite_head->shared_from_this(), asText(field(info, "headUrl"), ""));
}
