#pragma once
// Module "hall.layer.ScrollImageLayer": the activity and announcement centre, two pages with a
// row of tabs each. Three announcement tabs are live: the phone binding by SMS code (3), the
// real-name check (4) and "follow" (5).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/base/layer/AlertBaseLayer.h"
#include "engine/core/Scheduler.h"

namespace eng {
class Button;
class CheckBox;
class Text;
class TextField;
class Widget;
}  // namespace eng
class RadioButtonCtrl;

namespace scrollimage {

inline constexpr std::string_view FOLLOW_FLAG_KEY = "SEE_FOLLOW_FLAG";
inline constexpr std::string_view FOLLOW_ACCOUNT = "Osterfell";
inline constexpr int TAB_PHONE = 3;
inline constexpr int TAB_ID_CARD = 4;
inline constexpr int TAB_FOLLOW = 5;
inline constexpr int COUNTDOWN_TICKS = 60;

// The window parameter with its defaults.
struct Options {
    int page = 2;
    int gonggao = 1;
    int huodong = 3;
    bool bindPhone = false;
    bool bindIdCard = false;
};
Options readOptions(const eng::Value& info);

// The number after the second "_" of a name ("check_page_2" is 2); none without one.
std::optional<int> tabNumber(std::string_view name);

// The countdown label at tick k (1 to 60): "已发送(61 - k)s", empty at the 60th.
std::string countdownText(int tick);

// url_getPhoneCode with the own id and the phone.
std::optional<std::string> sendCodeUrl(std::string_view phone);
// url_bindingPhone with the own id, the phone, the SMS code and an empty password. The code is
// URL-encoded: typed raw, an "&" in it would add keys to the query.
std::optional<std::string> bindPhoneUrl(std::string_view phone, std::string_view code);
// url_binding_id_card with the own id, the card number and the name, every value URL-encoded.
std::optional<std::string> idCardUrl(std::string_view number, std::string_view name);

}  // namespace scrollimage

class ScrollImageLayer final : public AlertBaseLayer {
    HALL_VIEW(ScrollImageLayer, "hall/layer/ScrollImageLayer")
public:
    void initUi(const eng::Value& info) override;
    void doEnter() override;
    void close() override;

    void onNextPage(eng::Widget* box, int eventType);
    void onNextGonggao(eng::Widget* box, int eventType);
    void onNextHuodong(eng::Widget* box, int eventType);
    void onClickedCopy();
    void reqSendCode();
    void reqBindingPhone();
    void onClickedEnter();

private:
    // One page of tabs: its check boxes and panels by number (index 0 is tab 1).
    struct Tabs {
        std::vector<eng::CheckBox*> checks;
        std::vector<eng::Node*> contents;
    };
    Tabs bindTabs(eng::Node* page);
    static void showTab(const Tabs& tabs, int chosen);
    eng::Node* content(const Tabs& tabs, int tab) const;
    bool phoneChecked(std::string& phone) const;
    void startCountdown();
    void bindingDone();
    // Spinner, GET; a code 200 reply runs onOk. A refusal toasts its msg; a failed request or a
    // body that is not JSON toasts `failed`; an empty body the empty-reply text when asked to.
    void request(const std::string& url, std::string_view failed, bool emptyIsRefusal,
                 std::function<void(ScrollImageLayer& self)> onOk);

    scrollimage::Options _s;
    struct {
        std::vector<eng::CheckBox*> pageChecks;
        std::vector<eng::Node*> pages;
        Tabs gonggao;
        Tabs huodong;
        eng::TextField* txt_phone = nullptr;
        eng::TextField* txt_code = nullptr;
        eng::Button* btn_sendCode = nullptr;
        eng::Text* txt_time = nullptr;
        eng::Node* phone_notice = nullptr;
        eng::TextField* txt_name = nullptr;
        eng::TextField* txt_id_card = nullptr;
        eng::Node* id_card_notice = nullptr;
    } _n;
    struct {
        std::shared_ptr<RadioButtonCtrl> page;
        std::shared_ptr<RadioButtonCtrl> gonggao;
        std::shared_ptr<RadioButtonCtrl> huodong;
    } _c;
    int _tick = 0;
    eng::TimerHandle _countdown = 0;
};
