#pragma once
// Module "hall.node.UserItemNode": one buyer of a prize stage in its detail window.
#include "client/base/UIBase.h"

namespace eng {
class Text;
}

class UserItemNode final : public UIBase {
    HALL_VIEW(UserItemNode, "hall/node/UserItemNode")
public:
    void initUi(const eng::Value& info) override;

private:
    struct {
        eng::Text* txt_nick = nullptr;
        eng::Text* txt_num = nullptr;
        eng::Text* txt_ip = nullptr;
        eng::Text* txt_time = nullptr;
        eng::Node* sprite_head = nullptr;
    } _n;
};
