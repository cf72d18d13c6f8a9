#pragma once
// Module "hall.layer.PayGoodsLayer": the pay ways of one goods item, one tile each; a tap on an
// open pay way starts it at once: a WeChat app payment, a pay link shared to WeChat, or a pay
// page in the system browser. It stays open for further tries until closed.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/base/layer/AlertBaseLayer.h"
#include "client/common/control/RadioButtonCtrl.h"

namespace eng {
class Button;
class ScrollView;
class Text;
class Widget;
}  // namespace eng

namespace paygoods {

inline constexpr float CELL_HEIGHT = 305;
inline constexpr std::string_view ORDER_FAILED = "请求支付数据失败";

// One tile: its pay type and its flag ("1" = usable).
struct Tile {
    std::string payWayIdx;
    std::string payWayAvailable;
};
// The types of existPayWay, each with the flag at the place of its own number in
// availablePayWay (type 4 takes the fourth flag); a missing flag is "0".
std::vector<Tile> tiles(std::string_view existPayWay, std::string_view availablePayWay);
// 800 / n for up to four tiles, else 180.
float cellWidth(std::size_t n);

enum class PayAction { WechatApp, ShareLink, Browser };
// "3" a WeChat app payment, "8" a pay link shared to WeChat, anything else a pay page.
PayAction actionOf(const eng::Value& payManageId);

// url + "?uid=" + uid + "&goodsid=" + goodsid + "&goodscount=1".
std::string payLink(std::string_view url, std::string_view uid, std::string_view goodsid);
// The pay link with "&payManageId=" and "&payType=" after it.
std::string payPage(std::string_view url, std::string_view uid, std::string_view goodsid, std::string_view manageId,
                    std::string_view payType);
// The first four characters of the nick (all of a shorter one).
std::string shortNick(std::string_view nick);
std::string shareTitle(std::string_view nick, std::string_view uid);
std::string shareDescription(std::string_view nick, std::string_view uid);

// The WeChat order request of goodsid (count 1) for the own player.
std::string wechatOrderUrl(std::string_view uid, std::string_view goodsid);
// An order reply: the six values wchatPay takes (appid, nonce_str, sign, time_stamp, prepay_id,
// mch_id), or the toast.
struct WechatOrder {
    std::optional<std::array<std::string, 6>> pay;
    std::string toast;
};
WechatOrder wechatOrderStep(std::string_view body);
// Asks for the order through caller's own request and starts the WeChat payment, or toasts.
void requestWechatPay(UIBase& caller, std::string_view goodsid);

}  // namespace paygoods

class PayGoodsLayer final : public AlertBaseLayer {
    HALL_VIEW(PayGoodsLayer, "hall/layer/PayGoodsLayer")
public:
    void initUi(const eng::Value& info) override;

    void onNextPayWay(eng::Widget* box);
    void onClickedOk();
    void onClickedCopy();
    void onClickedClose();

private:
    struct {
        eng::Button* btn_ok = nullptr;
        eng::Button* btn_copy = nullptr;
        eng::Button* btn_close_window = nullptr;
        eng::Text* txt_wechat = nullptr;
        eng::ScrollView* sv_pay_way = nullptr;
    } _n;
    struct {
        std::shared_ptr<RadioButtonCtrl> radio;
    } _c;
    struct {
        std::vector<paygoods::Tile> tiles;
    } _s;
};
