#pragma once
// Module "hall.node.ShareItemNode": one row of the share log.
#include <string>

#include "client/base/UIBase.h"

namespace shareitem {
// The amount with the prefix its `type` names: "金豆:" for 1001, "钻石:" for 1002 (number or text),
// none for any other.
std::string amountText(const eng::Value& row);
}  // namespace shareitem

class ShareItemNode final : public UIBase {
    HALL_VIEW(ShareItemNode, "hall/node/ShareItemNode")
public:
    void initUi(const eng::Value& row) override;
};
