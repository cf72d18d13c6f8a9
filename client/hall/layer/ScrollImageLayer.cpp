/*
 * Drives a window with two levels of tabs: a choice of page, and on each of the first two pages a
 * set of tabs, among them forms for binding a phone number and an identity card. initUi reads the
 * options and binds the nodes, then doEnter starts the three radio controls and selects the wanted
 * tabs. The controls answer through the onNext methods, which show and hide parts by the number in
 * the box's name. The forms check their input and share request, which handles the wait display
 * and the toasts. A successful binding closes the window and then sends an event.
 */
#include "client/hall/layer/ScrollImageLayer.h"

#include "client/app/manager/DataManager.h"
#include "client/app/manager/UiManager.h"
#include "client/app/manager/UiManagerLogic.h"
#include "client/base/WeakCall.h"
#include "client/cmd/CMD.h"
#include "client/common/control/RadioButtonCtrl.h"
#include "client/hall/HallHelpers.h"
#include "client/hall/HallHttp.h"
#include "client/hall/HallInput.h"
#include "client/hall/HallUi.h"
#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/Utils.h"
#include "client/rcs/ValueReader.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"

HALL_REGISTER_VIEW(ScrollImageLayer);

namespace scrollimage {

Options readOptions(const eng::Value& info) {
    using values::field;
    Options o;
    // The fallback is the value Options starts with, so a missing key leaves the default
    // untouched.
    auto number = [&](const char* key, int fallback) { return int(values::asInteger(field(info, key), fallback)); };
    o.page = number("default_page", o.page);
    o.gonggao = number("default_gonggao", o.gonggao);
    o.huodong = number("default_huodong", o.huodong);
    // Only true counts as bound; anything else is "not yet".
    o.bindPhone = field(info, "bBindPhoneFlag") == true;
    o.bindIdCard = field(info, "bBindIDCardFlag") == true;
    return o;
}

// Reads the digits after the second underscore: check_type_3 gives 3. A name with fewer than two
// underscores, or with something other than digits there, gives nothing. The limit of 1000 keeps
// the conversion to int in range.
std::optional<int> tabNumber(std::string_view name) {
    auto first = name.find('_');
    if (first == std::string_view::npos) return std::nullopt;
    auto second = name.find('_', first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    auto v = hallinput::digitsValue(name.substr(second + 1));
    if (!v || *v > 1000) return std::nullopt;
    return int(*v);
}

std::string countdownText(int tick) {
    if (tick >= COUNTDOWN_TICKS) return {};
    // The first tick shows the full COUNTDOWN_TICKS and the last but one shows 2; the final tick
    // gives an empty text. If the constant were 60, the player would see 60 down to 2, then
    // nothing.
    return "已发送(" + std::to_string(COUNTDOWN_TICKS + 1 - tick) + ")s";
}

std::optional<std::string> sendCodeUrl(std::string_view phone) {
    auto url = hallhttp::withUid("url_getPhoneCode", "playerId");
    if (!url) return std::nullopt;
    // The number is appended as it stands, so callers pass it through phoneChecked first.
    return *url + "&phone=" + std::string(phone);
}

std::optional<std::string> bindPhoneUrl(std::string_view phone, std::string_view code) {
    auto url = hallhttp::withUid("url_bindingPhone", "playerId");
    if (!url) return std::nullopt;
    // The code is typed freely and only tested for being empty, which is why it is encoded here
    // while the phone number is not.
    return *url + "&phone=" + std::string(phone) + "&validateCode=" + uimanager::urlEncode(code) + "&password=";
}

std::optional<std::string> idCardUrl(std::string_view number, std::string_view name) {
    auto url = hallhttp::endpoint("url_binding_id_card");
    if (!url) return std::nullopt;
    auto me = DataManager::Instance().getMySelf();
    // Without a current player the playerId is passed as an empty value, and the address is still
    // built.
    return UiManager::Instance().genHttpUrl(
        url,
        {{"playerId", me ? me->getUid() : eng::Value()}, {"number", std::string(number)}, {"name", std::string(name)}});
}

}  // namespace scrollimage

namespace {

constexpr std::string_view CODE_FAILED = "获取验证码数据失败。";

// Children named prefix + 1, 2, ... up to the holder's number of children.
template <class T>
std::vector<T*> numbered(const ScrollImageLayer& self, eng::Node* holder, const std::string& prefix) {
    // The result has one slot for each child of the holder, whatever the child's name, and slot i
    // - 1 belongs to number i. Users have to test a slot for null before using it.
    std::vector<T*> out;
    if (!holder) return out;
    for (std::size_t i = 1; i <= holder->getChildren().size(); ++i)
        out.push_back(self.bind<T>(holder, prefix + std::to_string(i)));
    return out;
}

void showIf(eng::Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

}  // namespace

ScrollImageLayer::Tabs ScrollImageLayer::bindTabs(eng::Node* page) {
    Tabs tabs;
    tabs.checks = numbered<eng::CheckBox>(*this, bind(page, "node_check"), "check_type_");
    tabs.contents = numbered<eng::Node>(*this, bind(page, "node_content"), "node_content_");
    return tabs;
}

eng::Node* ScrollImageLayer::content(const Tabs& tabs, int tab) const {
    // Tabs count from 1, so 0 or a number past the end gives null instead of reading outside the
    // vector.
    return tab >= 1 && std::size_t(tab) <= tabs.contents.size() ? tabs.contents[tab - 1] : nullptr;
}

void ScrollImageLayer::initUi(const eng::Value& info) {
    // close sets this back to true, so the window has to be left through close for invites to come
    // back.
    DataManager::Instance().setShowInvite(false);
    _s = scrollimage::readOptions(info);
    for (int i = 1; i <= 5; ++i) {
        _releaseTable.push_back({"image", "hall/big/activity/img_page_bg_" + std::to_string(i) + ".png", "", ""});
        _releaseTable.push_back({"image", "hall/big/activity/img_active_" + std::to_string(i) + ".png", "", ""});
    }
    _releaseTable.push_back({"image", "common/big/img_window_bg_t3.png", "", ""});
    _releaseTable.push_back({"plist", "hall/plist/activity_ui.png", "hall/plist/activity_ui.plist", ""});

    eng::Node* panel = _panel_content;
    addBtnEvt(bind(panel, "btn_close_1"), weakCall(this, &ScrollImageLayer::close));
    addClickBgClose();

    _n.pageChecks = numbered<eng::CheckBox>(*this, bind(panel, "node_page_sel"), "check_page_");
    _n.pages = numbered<eng::Node>(*this, bind(panel, "node_page"), "page_");
    // The gonggao tabs are on the first page and the huodong tabs on the second. A layout with
    // fewer pages passes null on.
    _n.gonggao = bindTabs(_n.pages.size() >= 1 ? _n.pages[0] : nullptr);
    _n.huodong = bindTabs(_n.pages.size() >= 2 ? _n.pages[1] : nullptr);

    // Both forms use the names txt_notice and btn_enter, so each lookup starts from the content of
    // its own tab. A search from the whole panel could not tell them apart.
    eng::Node* phone = content(_n.gonggao, scrollimage::TAB_PHONE);
    _n.txt_phone = bind<eng::TextField>(phone, "txt_phone");
    _n.txt_code = bind<eng::TextField>(phone, "txt_code");
    _n.btn_sendCode = bind<eng::Button>(phone, "btn_sendCode");
    _n.txt_time = bind<eng::Text>(phone, "txt_time");
    _n.phone_notice = bind(phone, "txt_notice");
    eng::Node* idCard = content(_n.gonggao, scrollimage::TAB_ID_CARD);
    _n.txt_name = bind<eng::TextField>(idCard, "txt_name");
    _n.txt_id_card = bind<eng::TextField>(idCard, "txt_id_card");
    _n.id_card_notice = bind(idCard, "txt_notice");
    if (_n.txt_time) _n.txt_time->setString("");

    // The controls are only created here. Entering them and choosing the first tabs waits for
    // doEnter.
    auto makeCtrl = [](const std::vector<eng::CheckBox*>& boxes, CtrlHook hook) {
        return RadioButtonCtrl::onCreate({RadioButtonCtrl::numbered(boxes), std::nullopt, {}, std::move(hook)});
    };
    _c.page = makeCtrl(_n.pageChecks, weakCall(this, &ScrollImageLayer::onNextPage));
    _c.gonggao = makeCtrl(_n.gonggao.checks, weakCall(this, &ScrollImageLayer::onNextGonggao));
    _c.huodong = makeCtrl(_n.huodong.checks, weakCall(this, &ScrollImageLayer::onNextHuodong));

    // Only the upper end is tested, so this must be called with a tab number of 1 or more, as the
    // TAB_ constants are used below.
    auto check = [&](int tab) -> eng::CheckBox* {
        return std::size_t(tab) <= _n.gonggao.checks.size() ? _n.gonggao.checks[tab - 1] : nullptr;
    };
    // The phone tab is reached only through the parameter.
    showIf(check(scrollimage::TAB_PHONE), false);
    // A dot stands for something still to be done: a binding that is missing, or a follow tab that
    // has not been opened yet. The latter is read from the flag that onNextGonggao stores.
    auto dot = [&](int tab) { return check(tab) ? bindOptional(check(tab), "img_dot") : nullptr; };
    showIf(dot(scrollimage::TAB_PHONE), !_s.bindPhone);
    showIf(dot(scrollimage::TAB_ID_CARD), !_s.bindIdCard);
    showIf(dot(scrollimage::TAB_FOLLOW),
           eng::UserDefault::instance().getStringForKey(scrollimage::FOLLOW_FLAG_KEY) != "true");

    addBtnEvt(bind(content(_n.gonggao, scrollimage::TAB_FOLLOW), "btn_copy"),
              weakCall(this, &ScrollImageLayer::onClickedCopy));
    addBtnEvt(bind(phone, "btn_enter"), weakCall(this, &ScrollImageLayer::reqBindingPhone));
    addBtnEvt(_n.btn_sendCode, weakCall(this, &ScrollImageLayer::reqSendCode));
    addBtnEvt(bind(idCard, "btn_enter"), weakCall(this, &ScrollImageLayer::onClickedEnter));
}

void ScrollImageLayer::doEnter() {
    // Needs initUi to have run, as the controls are used without a null test. All three are
    // entered before the first selection. Both inner groups get a tab even though one page shows
    // at a time, so the other page is ready when the player switches to it.
    for (auto* c : {&_c.page, &_c.gonggao, &_c.huodong}) (*c)->onEnter();
    _c.page->selectBtn(_s.page);
    _c.gonggao->selectBtn(_s.gonggao);
    _c.huodong->selectBtn(_s.huodong);
}

void ScrollImageLayer::close() {
    AlertBaseLayer::close();
    DataManager::Instance().setShowInvite(true);
}

void ScrollImageLayer::onNextPage(eng::Widget* box, int) {
    auto p = box ? scrollimage::tabNumber(box->getName()) : std::nullopt;
    if (!p) return;
    // The match is by number, so check_page_2 opens page_2. A box whose name has no number
    // returned above and leaves the page as it was.
    for (std::size_t i = 0; i < _n.pages.size(); ++i) showIf(_n.pages[i], int(i + 1) == *p);
    for (std::size_t i = 0; i < _n.pageChecks.size(); ++i) {
        if (!_n.pageChecks[i]) continue;
        const bool chosen = int(i + 1) == *p;
        // Each box carries two looks as children, n for unchosen and p for chosen, and exactly one
        // is left visible.
        showIf(bindOptional(_n.pageChecks[i], "n"), !chosen);
        showIf(bindOptional(_n.pageChecks[i], "p"), chosen);
    }
}

// Serves both inner tab groups. With 2 chosen out of three tabs, the second content is shown and
// the other two are hidden; a number without content hides them all.
void ScrollImageLayer::showTab(const Tabs& tabs, int chosen) {
    for (std::size_t i = 0; i < tabs.checks.size(); ++i) {
        if (!tabs.checks[i]) continue;
        const bool on = int(i + 1) == chosen;
        hall::showTabLook(tabs.checks[i], on, "check_p", "check_n");
    }
    for (std::size_t i = 0; i < tabs.contents.size(); ++i) showIf(tabs.contents[i], int(i + 1) == chosen);
}

void ScrollImageLayer::onNextGonggao(eng::Widget* box, int) {
    auto t = box ? scrollimage::tabNumber(box->getName()) : std::nullopt;
    if (!t) return;
    showTab(_n.gonggao, *t);
    // Opening the follow tab counts as having seen it. The flag is written and flushed before the
    // event goes out, so a listener that reads the store finds it set. This repeats whenever the
    // tab is chosen.
    if (*t != scrollimage::TAB_FOLLOW) return;
    auto& store = eng::UserDefault::instance();
    store.setStringForKey(scrollimage::FOLLOW_FLAG_KEY, "true");
    store.flush();
    Utils::utils::sendCustomEvt(CMD::USER_DEFINE::FOLLOW_FLAG_CHANGE);
}

void ScrollImageLayer::onNextHuodong(eng::Widget* box, int) {
    auto t = box ? scrollimage::tabNumber(box->getName()) : std::nullopt;
    if (t) showTab(_n.huodong, *t);
}

void ScrollImageLayer::onClickedCopy() {
    hallui::copyThenOpenWechat(_panel_content, std::string(scrollimage::FOLLOW_ACCOUNT));
}

// Fills phone even when the check fails, so callers use it only after true. The toast is shown
// here, and a caller simply returns on false.
bool ScrollImageLayer::phoneChecked(std::string& phone) const {
    phone = _n.txt_phone ? _n.txt_phone->getString() : std::string();
    if (hallinput::isPhoneNumber(phone, hallinput::PHONE_ACTIVITY)) return true;
    UiManager::Instance().showMsgTips("请输入正确的手机号码");
    return false;
}

void ScrollImageLayer::request(const std::string& url, std::string_view failed, bool emptyIsRefusal,
                               std::function<void(ScrollImageLayer& self)> onOk) {
    // Both outcomes below take the wait display down before they do anything else. Callers look up
    // the address beforehand, so a missing one never puts the display up.
    UiManager::Instance().showWaitNode(true);
    // The text is copied because the handlers run after this method has returned, when the viewed
    // characters may no longer exist.
    const std::string failText(failed);
    sendGetHttp(
        url,
        weakCall(this,
                 [failText, emptyIsRefusal, onOk = std::move(onOk)](ScrollImageLayer& self, const std::string& body) {
                     auto& ui = UiManager::Instance();
                     ui.showWaitNode(false);
                     // Only a caller that sets emptyIsRefusal gets the special text for an empty
                     // body; for the others it goes on to be decoded like any reply.
                     if (body.empty() && emptyIsRefusal) return ui.showMsgTips(std::string(hallhttp::EMPTY_REPLY));
                     // A body that is not JSON counts as a failed request.
                     auto reply = hallhttp::decodeReply(body);
                     if (!reply) ui.showMsgTips(failText);
                     else if (hallhttp::codeOk(*reply)) onOk(self);
                     else if (auto msg = hallhttp::msgOf(*reply)) ui.showMsgTips(*msg);
                 }),
        [failText](const eng::HttpResponse&) {
            // This handler uses the UiManager alone and captures no layer, so it does not depend
            // on the window still being open.
            UiManager::Instance().showWaitNode(false);
            UiManager::Instance().showMsgTips(failText);
        });
}

void ScrollImageLayer::reqSendCode() {
    std::string phone;
    if (!phoneChecked(phone)) return;
    auto url = scrollimage::sendCodeUrl(phone);
    if (!url) return;
    // The countdown starts only after the server has accepted, so a refused request leaves the
    // button free for another try.
    request(*url, CODE_FAILED, false, [](ScrollImageLayer& self) {
        self.startCountdown();
        UiManager::Instance().showMsgTips("验证码已发送");
    });
}

void ScrollImageLayer::startCountdown() {
    if (_n.btn_sendCode) {
        _n.btn_sendCode->setEnabled(false);
        _n.btn_sendCode->setBright(false);
    }
    _tick = 0;
    // A timer left from an earlier code is stopped first. Two running together would both raise
    // _tick and make the countdown go twice as fast.
    unschedule(_countdown);
    _countdown = schedule(weakCall(this,
                                   [](ScrollImageLayer& self) {
                                       ++self._tick;
                                       if (self._n.txt_time)
                                           self._n.txt_time->setString(scrollimage::countdownText(self._tick));
                                       // On the final tick the text has just been emptied, so the
                                       // timer stops and the button comes back in the same step.
                                       if (self._tick < scrollimage::COUNTDOWN_TICKS) return;
                                       self.unschedule(self._countdown);
                                       if (self._n.btn_sendCode) {
                                           self._n.btn_sendCode->setEnabled(true);
                                           self._n.btn_sendCode->setBright(true);
                                       }
                                   }),
                          1.0f, scrollimage::COUNTDOWN_TICKS);
}

void ScrollImageLayer::bindingDone() {
    // Closing comes before the event, so listeners already find invites switched on again.
    close();
    Utils::utils::sendCustomEvt(CMD::USER_DEFINE::BIND_STATE_CHANGED);
}

void ScrollImageLayer::reqBindingPhone() {
    // A player who is already bound gets the notice on the form, and nothing is sent.
    if (_s.bindPhone) {
        showIf(_n.phone_notice, true);
        return;
    }
    std::string phone;
    if (!phoneChecked(phone)) return;
    const std::string code = _n.txt_code ? _n.txt_code->getString() : std::string();
    if (code.empty()) {
        UiManager::Instance().showMsgTips("请输入正确的验证码");
        return;
    }
    auto url = scrollimage::bindPhoneUrl(phone, code);
    if (!url) return;
    // The server judges the code itself. A wrong one comes back as a refusal, whose msg request
    // shows while the form stays open for another attempt.
    request(*url, CODE_FAILED, false, [](ScrollImageLayer& self) {
        UiManager::Instance().showMsgTips("操作成功");
        self.bindingDone();
    });
}

void ScrollImageLayer::onClickedEnter() {
    if (_s.bindIdCard) {
        showIf(_n.id_card_notice, true);
        return;
    }
    const std::string name = _n.txt_name ? _n.txt_name->getString() : std::string();
    const std::string number = _n.txt_id_card ? _n.txt_id_card->getString() : std::string();
    auto& ui = UiManager::Instance();
    if (name.empty()) {
        ui.showMsgTips("请输入姓名。");
        return;
    }
    // The card number goes as typed: only an empty one is refused here.
    if (number.empty()) {
        ui.showMsgTips("请输入身份证号码。");
        return;
    }
    auto url = scrollimage::idCardUrl(number, name);
    if (!url) return;
    // Unlike the two phone requests, this one passes true, so an empty body is answered with
    // EMPTY_REPLY instead of the failure text.
    request(*url, hallhttp::SERVER_FAILED, true, [](ScrollImageLayer& self) {
        self.bindingDone();
        // The toast comes after the window has closed, which works because it goes through the
        // UiManager and not through self.
        UiManager::Instance().showMsgTips("实名制认证成功。");
    });
}
