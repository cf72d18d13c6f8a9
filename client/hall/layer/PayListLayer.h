#pragma once
// Module "hall/layer/PayListLayer": the pay types the third-party pay service offers for one
// goods item, one row each; the chosen one opens its pay page in the browser. Opened by
// module path with {goodsid}; nothing in the hall opens it itself.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/base/layer/AlertBaseLayer.h"

namespace eng {
class Button;
class ListView;
}  // namespace eng

namespace paylist {

inline constexpr float ROW_WIDTH = 595;
inline constexpr float ROW_HEIGHT = 88;
inline constexpr std::string_view REQUEST_FAILED = "请求获取支付链接失败！";
inline constexpr std::string_view CHOOSE_ONE = "请选择支付方式";

// The thirdParty request of goodsid (count 1) for the own player.
std::string requestUrl(std::string_view uid, std::string_view goodsid);
// The rows of a thirdParty reply ({payType, payUrl, payManageId, index} each), or the toast.
struct PayTypes {
    std::optional<eng::Value> rows;
    std::string toast;
};
PayTypes payTypes(std::string_view body);
// The pay page of the chosen row; none when its payType is no positive number.
std::optional<std::string> payPage(const eng::Value& row, std::string_view uid, std::string_view goodsid);

}  // namespace paylist

class PayListLayer final : public AlertBaseLayer {
    HALL_VIEW(PayListLayer, "hall/layer/PayListLayer")
public:
    void initUi(const eng::Value& info) override;
    void doEnter() override;
    void onCoustomEvt(const Command& cmd, const EventData& data) override;

    void reqPayType();
    void setPayTypeList(const eng::Value& rows);
    void onSure();
    void setItemSelected(const eng::Value& row);

    const eng::Value& chosen() const { return _nowChoosePayType; }

private:
    struct {
        eng::Button* btn_sure = nullptr;
        eng::ListView* pay_list = nullptr;
    } _n;
    std::vector<std::weak_ptr<eng::Node>> _items;
    eng::Value _nowChoosePayType;
};
