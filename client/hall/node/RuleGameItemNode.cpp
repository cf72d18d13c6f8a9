/*
 * Dresses a game tab's check box in the pictures of its game. The parameter is the game id itself,
 * not an object: 12 gives btn_rule_12_n.png and, for the selected mark, btn_rule_12_p.png.
 */
#include "client/hall/node/RuleGameItemNode.h"

#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/ValueReader.h"
#include "engine/ui/CheckBox.h"

HALL_REGISTER_VIEW(RuleGameItemNode);

namespace rule {

std::string tabFrame(const eng::Value& gameId, bool selected) {
    return "hall/image/rule/btn_rule_" + values::asText(gameId, "") + (selected ? "_p.png" : "_n.png");
}

}  // namespace rule

void RuleGameItemNode::onCreate(const eng::Value& info) {
    _n.cb = bind<eng::CheckBox>(getResourceNode(), "cb");
    if (!_n.cb) return;
    _n.cb->setSwallowTouches(false);
    _n.cb->loadTextures({rule::tabFrame(info, false), true, {}}, {}, {rule::tabFrame(info, true), true, {}});
}
