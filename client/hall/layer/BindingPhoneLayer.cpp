/*
 * Verifies a phone number by a code sent to it, then binds the phone or makes the bank password
 * request, depending on the window's parameter. reqSendCode asks for the code and, once the server
 * accepts, startCountdown locks the send button for a while. reqBindingPhone sends phone and code
 * together. Both requests take the number through phoneChecked, so they apply the same rule to it.
 */
#include "client/hall/layer/BindingPhoneLayer.h"

#include "client/app/manager/UiManager.h"
#include "client/app/manager/UiManagerLogic.h"
#include "client/base/WeakCall.h"
#include "client/hall/HallHttp.h"
#include "client/hall/HallInput.h"
#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/ValueReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Text.h"

HALL_REGISTER_VIEW(BindingPhoneLayer);

namespace bindingphone {

std::optional<std::string> sendCodeUrl(std::string_view phone) {
    auto url = hallhttp::withUid("url_getPhoneCode", "playerId");
    if (!url) return std::nullopt;
    // Continues with "&" because withUid has already opened the query with playerId. The phone
    // goes in unencoded, having passed phoneChecked.
    return *url + "&phone=" + std::string(phone);
}

std::optional<std::string> bindingUrl(const eng::Value& param, std::string_view phone, std::string_view code) {
    // BIND_PHONE selects the binding service and any other parameter the bank password one. Both
    // get the same query, with the code encoded as free text and the password left empty.
    const bool bind = values::asInteger(param) == BIND_PHONE;
    auto url = hallhttp::withUid(bind ? "url_bindingPhone" : "url_changeBankPwd", "playerId");
    if (!url) return std::nullopt;
    return *url + "&phone=" + std::string(phone) + "&validateCode=" + uimanager::urlEncode(code) + "&password=";
}

// Expects ticks from 1 up. Tick 1 gives COUNTDOWN_TICKS itself, the tick before the last gives
// "(2)", and the last one gives an empty text, which clears the label.
std::string countdownText(int tick) {
    if (tick >= COUNTDOWN_TICKS) return {};
    return "(" + std::to_string(COUNTDOWN_TICKS + 1 - tick) + ")";
}

}  // namespace bindingphone

void BindingPhoneLayer::initUi(const eng::Value&) {
    _releaseTable.push_back({"image", "common/big/img_window_bg_t2.png", "", ""});
    _releaseTable.push_back({"plist", "hall/plist/bindingPhone.png", "hall/plist/bindingPhone.plist", ""});
    _n.root = _panel_content;
    _n.btn_enter = bind<eng::Button>(_n.root, "btn_enter");
    _n.btn_sendCode = bind<eng::Button>(_n.root, "btn_sendCode");
    _n.txt_time = bind<eng::Text>(_n.root, "txt_time");
    auto& ui = UiManager::Instance();
    auto convert = [&](const char* path, std::optional<int> mode) -> eng::EditBox* {
        auto* field = bind<eng::TextField>(_n.root, path);
        if (!field) return nullptr;
        // Taken from the field and not from the path: for "img_label_sjh/input" the node's own
        // name is just the last part. It is read before the conversion, while the original field
        // is still at hand.
        const std::string name = field->getName();
        auto box = ui.ConvertTextField2EditBox(std::static_pointer_cast<eng::TextField>(field->shared_from_this()),
                                               {std::nullopt, mode});
        if (box) box->setName(name);  // found by the field's name, as before
        return box.get();
    };
    _n.input_phone = convert("img_label_sjh/input", int(eng::EditBox::InputMode::PHONE_NUMBER));
    _n.input_code = convert("img_label_code/input", std::nullopt);
    // Leaves the label blank until a countdown runs.
    if (_n.txt_time) _n.txt_time->setString("");
    addBtnEvt(_n.btn_sendCode, weakCall(this, &BindingPhoneLayer::reqSendCode));
    addBtnEvt(_n.btn_enter, weakCall(this, &BindingPhoneLayer::reqBindingPhone));
}

// Writes the entered text to phone even when it returns false, so callers use it only after true.
// The message is shown here, and callers just return.
bool BindingPhoneLayer::phoneChecked(std::string& phone) const {
    phone = _n.input_phone ? _n.input_phone->getText() : std::string();
    if (hallinput::isPhoneNumber(phone, hallinput::PHONE_BINDING)) return true;
    UiManager::Instance().showMsgTips("请输入正确的手机号码");
    return false;
}

void BindingPhoneLayer::reqSendCode() {
    std::string phone;
    if (!phoneChecked(phone)) return;
    auto url = bindingphone::sendCodeUrl(phone);
    if (!url) return;
    sendGetHttp(*url, weakCall(this, [](BindingPhoneLayer& self, const std::string& body) {
        auto reply = hallhttp::decodeReply(body);
        if (!reply) return;
        if (!hallhttp::codeOk(*reply)) {
            if (auto msg = hallhttp::msgOf(*reply)) UiManager::Instance().showMsgTips(*msg);
            return;
        }
        // Started only by an accepted reply: after a refusal the button stays usable and the
        // player can ask again at once.
        self.startCountdown();
        UiManager::Instance().showMsgTips("验证码已发送");
    }));
}

void BindingPhoneLayer::startCountdown() {
    if (_n.btn_sendCode) {
        _n.btn_sendCode->setEnabled(false);
        _n.btn_sendCode->setBright(false);
    }
    _s.tick = 0;
    // The old timer goes before the new one is stored in the same member; otherwise its handle
    // would be lost and two timers would advance one tick counter.
    unschedule(_s.timer);
    // A timer of the window: it ends with it.
    _s.timer = schedule(weakCall(this,
                                 [](BindingPhoneLayer& self) {
                                     // Counted up before the text is made, so the first call shows
                                     // tick 1, the full number.
                                     ++self._s.tick;
                                     if (self._n.txt_time)
                                         self._n.txt_time->setString(bindingphone::countdownText(self._s.tick));
                                     // On the last tick the text has just been cleared; the timer
                                     // is then ended and the button restored in the same call, so
                                     // label and button change together.
                                     if (self._s.tick < bindingphone::COUNTDOWN_TICKS) return;
                                     self.unschedule(self._s.timer);
                                     if (self._n.btn_sendCode) {
                                         self._n.btn_sendCode->setEnabled(true);
                                         self._n.btn_sendCode->setBright(true);
                                     }
                                 }),
                        1.0f, bindingphone::COUNTDOWN_TICKS);
}

// The phone is checked before the code, so one message appears at a time. The code needs only to
// be non-empty here; whether it is right is for the server to decide.
void BindingPhoneLayer::reqBindingPhone() {
    std::string phone;
    if (!phoneChecked(phone)) return;
    const std::string code = _n.input_code ? _n.input_code->getText() : std::string();
    if (code.empty()) {
        UiManager::Instance().showMsgTips("请输入正确的验证码");
        return;
    }
    auto url = bindingphone::bindingUrl(_info, phone, code);
    if (!url) return;
    // The callback uses no member, so it needs no weakCall and reports the result even after the
    // window is gone. Success does not close the window.
    sendGetHttp(*url, [](const std::string& body) {
        auto reply = hallhttp::decodeReply(body);
        if (!reply) return;
        if (hallhttp::codeOk(*reply)) UiManager::Instance().showMsgTips("操作成功");
        else if (auto msg = hallhttp::msgOf(*reply)) UiManager::Instance().showMsgTips(*msg);
    });
}
