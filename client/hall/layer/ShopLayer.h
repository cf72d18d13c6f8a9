#pragma once
// Module "hall.layer.ShopLayer": the currency shop. Two tabs of goods from the hall web server,
// the diamond and gold balances, which follow the balance push while the window is open, and
// the answer to the native shell's Apple purchase events (the receipt is posted as it came).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/base/UIBase.h"
#include "client/common/control/RadioButtonCtrl.h"

namespace eng {
class CheckBox;
class ScrollView;
class Text;
class Widget;
}  // namespace eng

namespace shop {

inline constexpr float CELL_WIDTH = 180;
inline constexpr float CELL_HEIGHT = 225;
inline constexpr int PER_ROW = 5;
inline constexpr int MAX_ICON_INDEX = 8;
inline constexpr float ANI_TIME = 0.3f;

// url_getShopList + "?isApply=0&type=" + tab.
std::string shopListUrl(int tab);
// Tabs 1 and 2, fetched together.
std::vector<std::string> shopListUrls();
// Every URL answered with a table whose code is 200.
bool prefetchOk(const eng::Value& results, const std::vector<std::string>& urls);
// The tab's goods, each with `type` = tab and `index` = its position (from 1, capped at 8).
eng::Value goodsRows(const eng::Value& reply, int tab);
// The number after the "_" of a tab box's name ("cb_2" gives 2).
std::optional<int> tabOf(std::string_view boxName);
// The Apple receipt form; the values go in as the shell gave them.
std::string appleBuyBody(std::string_view orderId, std::string_view receipt);

}  // namespace shop

class ShopLayer final : public UIBase {
    HALL_VIEW(ShopLayer, "hall/layer/ShopLayer")
public:
    // The pre-fetch: both shop lists, then done(URL -> reply); a failure toasts and stops.
    static void getWindowHttpData(UIBase* caller, const SendFn& send, std::function<void(const eng::Value&)> done);

    void initUi(const eng::Value& info) override;
    void onEnter() override;
    void onCoustomEvt(const Command& cmd, const EventData& data) override;

    void onNextShopType(eng::Widget* box);
    void updateList();
    void updateSelfMoney();
    void onUserInfoUpdate(std::string_view body);
    void applePaySuc(const eng::Value& data);
    void applePayFail();
    void aniEnter(std::function<void()> done = {});
    void aniExit(std::function<void()> done = {});
    void onClickedClose();

    int currentTab() const { return _s.type; }

private:
    void selectTab(int tab);

    struct {
        eng::Node* layout_mask = nullptr;
        eng::Node* panel_content = nullptr;
        eng::Text* zs_value = nullptr;  // node_zs_info/txt_value
        eng::Text* jd_value = nullptr;  // node_jd_info/txt_value
        eng::Node* btn_close = nullptr;
        eng::Node* node_cb = nullptr;
        eng::ScrollView* shop_list = nullptr;
        std::vector<eng::CheckBox*> tabs;
    } _n;
    struct {
        std::shared_ptr<RadioButtonCtrl> radio;
    } _c;
    struct {
        int type = 1;
        eng::Value httpData;
        bool entered = false;
    } _s;
};
