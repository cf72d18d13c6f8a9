#pragma once
// Module "hall/layer/ShowExchangeLayer": the player's exchangeable points, with a button to the
// exchange window that the packs supply ("hall/layer/RealExchangeLayer"). Opened by module
// path with any parameter; nothing in the hall opens it itself.
#include <string>
#include <string_view>

#include "client/base/layer/AlertBaseLayer.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

namespace showexchange {
inline constexpr std::string_view EXCHANGE_MODULE = "hall/layer/RealExchangeLayer";
inline constexpr std::string_view NO_DATA = "没数据";
// A summary value as its label shows it: "没数据" when absent or empty.
std::string labelText(const eng::Value& v);
// The exchange window's parameter: the text of txt_canNum as a number, or none.
eng::Value exchangeParam(std::string_view canNumText);
}  // namespace showexchange

class ShowExchangeLayer final : public AlertBaseLayer {
    HALL_VIEW(ShowExchangeLayer, "hall/layer/ShowExchangeLayer")
public:
    void initUi(const eng::Value& info) override;
    void doEnter() override;
    void onCoustomEvt(const Command& cmd, const EventData& data) override;
    void close() override;

    void reqExchangeData();
    void initData(const eng::Value& summary);
    void showExchangeNode();

    eng::Value _changedata;

private:
    struct {
        eng::Text* txt_ticket = nullptr;
        eng::Text* txt_total = nullptr;
        eng::Text* txt_had = nullptr;
        eng::Text* txt_canScore = nullptr;
        eng::Text* txt_canNum = nullptr;
        eng::Button* btn_exchange = nullptr;
    } _n;
};
