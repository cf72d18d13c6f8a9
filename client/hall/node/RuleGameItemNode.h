#pragma once
// Module "hall.node.RuleGameItemNode": one game tab of RuleLayer, created with the game id. Its
// check box "cb" shows the game's tab pictures and lets drags through to the tab list.
#include <string>

#include "client/packages/mvc/ViewBase.h"

namespace eng {
class CheckBox;
}

namespace rule {
// "hall/image/rule/btn_rule_" + id + "_n.png" (the tab) and "..._p.png" (its selected mark).
std::string tabFrame(const eng::Value& gameId, bool selected);
}  // namespace rule

class RuleGameItemNode final : public ViewBase {
    HALL_VIEW(RuleGameItemNode, "hall/node/RuleGameItemNode")
public:
    eng::CheckBox* checkBox() const { return _n.cb; }

protected:
    void onCreate(const eng::Value& info) override;

private:
    struct {
        eng::CheckBox* cb = nullptr;
    } _n;
};
