/*
 * Serves phone login, binding, changing and password reset with one window of four panels. initUi
 * picks the panel by the parameter's type, and confirm gathers the typed text with input(), tests
 * it with checkStr and then hands it to okFunc or sends the request that submitUrl builds. Answers
 * pass through readReply: a failure becomes a toast and leaves the window open, a successful
 * submit calls okFunc and leaves. phone::open sets the callbacks after the window is made, and
 * resetPassword uses them to lead from the reset window back to the login.
 */
#include "client/common/layer/PhoneLayer.h"

#include <array>
#include <vector>

#include "client/app/manager/DataManager.h"
#include "client/app/manager/UiManagerLogic.h"
#include "client/base/WeakCall.h"
#include "client/hall/HallHttp.h"
#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/TextTFieldoEditBox.h"
#include "client/rcs/Utils.h"
#include "client/rcs/ValueReader.h"
#include "engine/core/Log.h"
#include "engine/platform/Json.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextField.h"

HALL_REGISTER_VIEW(PhoneLayer);

namespace phone {

namespace {
// These views point to literals, so the results of checkPhone and checkStr stay valid after the
// call.
constexpr std::string_view WRONG_NUMBER = "请输入正确的手机号";
constexpr std::string_view NO_PASSWORD = "请输入密码";
constexpr std::string_view PASSWORDS_DIFFER = "两次输入的密码不一致";
constexpr std::string_view NO_CODE = "请输入验证码";

// Login sends nothing from this window, so checkStr asks it for neither a repeated password nor a
// code.
bool hasServerStep(PhoneType type) { return type != PhoneType::Login; }
}  // namespace

PhoneType typeOf(const eng::Value& info) {
    const auto t = values::asInteger(values::field(info, "type"));
    // The range is tested before the cast, so that no value without a panel gets into _s.type:
    // type 5 or a missing type falls back to the login.
    if (t && *t >= 1 && *t <= 4) return static_cast<PhoneType>(*t);
    eng::log::warn("PhoneLayer: no type 1 to 4 in the parameter, the login is shown");
    return PhoneType::Login;
}

std::string_view panelName(PhoneType type) {
    switch (type) {
        case PhoneType::Bind: return "node_bind";
        case PhoneType::Change: return "node_change";
        case PhoneType::Reset: return "node_reset";
        case PhoneType::Login: break;
    }
    return "node_login";
}

// The OK button shares its row of shared buttons with btn_reset in the login and with btn_getcode
// otherwise, and its place depends on which one is shown.
float okButtonX(PhoneType type) { return type == PhoneType::Login ? 340.0f : 560.0f; }

std::string successText(PhoneType type) {
    switch (type) {
        case PhoneType::Bind: return "绑定手机号成功";
        case PhoneType::Change: return "修改手机号成功";
        case PhoneType::Reset: return "重置密码成功";
        case PhoneType::Login: break;
    }
    // Login ends up here with an empty text; confirm returns before any request in that case, so
    // onSubmitReply does not ask for it.
    return {};
}

// An empty result means the number is accepted; otherwise the result is the text to show.
std::optional<std::string_view> checkPhone(std::string_view phone) {
    if (phone.empty() || !values::numberOf(phone)) return WRONG_NUMBER;
    return std::nullopt;
}

// The first rule that fails decides the text. In a reset with passwords "a" and "b" and no code,
// the differing passwords are reported and not the missing code.
std::optional<std::string_view> checkStr(PhoneType type, const Input& input) {
    if (auto wrong = checkPhone(input.phone)) return wrong;
    if (input.pwd1.empty()) return NO_PASSWORD;
    if (!hasServerStep(type)) return std::nullopt;
    if (input.pwd2 != input.pwd1) return PASSWORDS_DIFFER;
    if (input.code.empty()) return NO_CODE;
    return std::nullopt;
}

std::optional<std::string> codeUrl(std::string_view phone) {
    return uimanager::genHttpUrl(hallhttp::endpoint("url_getPhoneCheckingCode"), {{"phoneNumber", std::string(phone)}});
}

std::optional<std::string> submitUrl(PhoneType type, const Input& input, std::string_view playerId,
                                     std::string_view ticket) {
    std::vector<std::pair<std::string, std::string>> query = {
        {"phoneNumber", input.phone}, {"password", input.pwd1}, {"checkingCode", input.code}};
    // A reset is sent without userId and ticket, as it starts from the login window. Bind and
    // Change go on below, add both and share one endpoint.
    if (type == PhoneType::Reset) return uimanager::genHttpUrl(hallhttp::endpoint("url_resetPassword"), query);
    // Login has no request of its own, so there is no address to give.
    if (type == PhoneType::Login) return std::nullopt;
    query.emplace_back("userId", std::string(playerId));
    query.emplace_back("ticket", std::string(ticket));
    return uimanager::genHttpUrl(hallhttp::endpoint("url_bindPone"), query);
}

// The empty body is tested before parsing because it has its own kind and text, which showFailure
// treats differently. A body that can't be parsed gives Failed; a parsed one without an OK code
// gives Refused with the server's message, or the general text when there is none.
Reply readReply(std::string_view body) {
    if (body.empty()) return {Reply::Kind::Empty, std::string(hallhttp::EMPTY_REPLY)};
    auto reply = eng::json::parse(body);
    if (!reply) return {Reply::Kind::Failed, std::string(hallhttp::SERVER_FAILED)};
    if (hallhttp::codeOk(*reply)) return {Reply::Kind::Ok, {}};
    return {Reply::Kind::Refused, hallhttp::msgOr(*reply, hallhttp::SERVER_FAILED)};
}

std::shared_ptr<eng::Node> open(const eng::Value& info, PhoneCallbackTarget::OkFunc okFunc,
                                std::function<void()> closeFunc) {
    auto window = UiManager::Instance().openWindow(MODULE, info);
    // The cast gives null for a missing window or one without the callback interface, and the
    // callbacks are then dropped. They are set only after openWindow returns, so code that runs
    // during the opening can't rely on them.
    if (auto* target = dynamic_cast<PhoneCallbackTarget*>(window.get()))
        target->setPhoneCallbacks(std::move(okFunc), std::move(closeFunc));
    return window;
}

}  // namespace phone

namespace {

// The toast of a reply that was not a success.
void showFailure(const phone::Reply& reply) {
    auto& ui = UiManager::Instance();
    // An empty answer uses the ordinary toast, the other failures the phone toast.
    if (reply.kind == phone::Reply::Kind::Empty) ui.showMsgTips(reply.msg);
    else ui.showPhoneMsgTips(reply.msg);
}

}  // namespace

void PhoneLayer::initUi(const eng::Value& info) {
    using phone::PhoneType;
    _s.type = phone::typeOf(info);
    eng::Node* content = _panel_content;
    const std::array<PhoneType, 4> types = {PhoneType::Login, PhoneType::Bind, PhoneType::Change, PhoneType::Reset};
    for (PhoneType t : types) {
        // All four panels are visited so that the ones not wanted are hidden; only the chosen one
        // is kept in _n.panel.
        eng::Node* panel = bind(content, phone::panelName(t));
        if (panel) panel->setVisible(t == _s.type);
        if (t == _s.type) _n.panel = panel;
    }
    // Looks below the chosen panel only, so it must come after the loop, and a name such as
    // txt_phone can occur in several panels without a mix-up.
    auto field = [this](std::string_view name) {
        return Utils::utils::registerField(nullptr, bind<eng::TextField>(_n.panel, name)).get();
    };
    _n.txt_phone = field("txt_phone");
    // The login has one password field, the other types have two and a code. input() makes the
    // same split, so both must change together.
    if (_s.type == PhoneType::Login) {
        _n.txt_pwd = field("txt_pwd");
    } else {
        _n.txt_pwd_1 = field("txt_pwd_1");
        _n.txt_pwd_2 = field("txt_pwd_2");
        _n.txt_code = field("txt_code");
    }
    // The parameter can bring a number and a password; resetPassword fills the reopened login this
    // way.
    if (_n.txt_phone) _n.txt_phone->setString(values::asText(values::field(info, "phone"), ""));
    if (_n.txt_pwd) _n.txt_pwd->setString(values::asText(values::field(info, "pwd"), ""));

    _n.btn_reset = bind<eng::Button>(content, "btn_reset");
    _n.btn_getcode = bind<eng::Button>(content, "btn_getcode");
    _n.btn_ok = bind<eng::Button>(content, "btn_ok");
    // These buttons lie outside the panels and serve all four types, so they are shown, hidden and
    // moved by type.
    if (_n.btn_reset) _n.btn_reset->setVisible(_s.type == PhoneType::Login);
    if (_n.btn_getcode) _n.btn_getcode->setVisible(_s.type != PhoneType::Login);
    if (_n.btn_ok) _n.btn_ok->setPositionX(phone::okButtonX(_s.type));
    addBtnEvt(_n.btn_reset, weakCall(this, &PhoneLayer::resetPassword));
    addBtnEvt(_n.btn_getcode, weakCall(this, &PhoneLayer::getCode));
    addBtnEvt(_n.btn_ok, weakCall(this, &PhoneLayer::confirm));
}

void PhoneLayer::setPhoneCallbacks(OkFunc okFunc, std::function<void()> closeFunc) {
    _s.okFunc = std::move(okFunc);
    _s.closeFunc = std::move(closeFunc);
}

phone::Input PhoneLayer::input() const {
    // A field that was not found reads as empty, and the checks then treat it as not filled in.
    auto text = [](const TextTFieldoEditBox* box) { return box ? box->getString() : std::string(); };
    // The login leaves the second password and the code empty; checkStr returns before it looks at
    // them.
    if (_s.type == phone::PhoneType::Login) return {text(_n.txt_phone), text(_n.txt_pwd), {}, {}};
    return {text(_n.txt_phone), text(_n.txt_pwd_1), text(_n.txt_pwd_2), text(_n.txt_code)};
}

void PhoneLayer::getCode() {
    const std::string number = input().phone;
    // Only the number is checked, since a code is asked for before the other fields need to be
    // filled.
    if (auto wrong = phone::checkPhone(number)) {
        UiManager::Instance().showPhoneMsgTips(std::string(*wrong));
        return;
    }
    auto url = phone::codeUrl(number);
    if (!url) return;
    sendGetHttp(
        *url,
        [](const std::string& body) {
            // The callback uses nothing of the window, so the toast appears even if the window has
            // closed meanwhile.
            const phone::Reply reply = phone::readReply(body);
            if (reply.kind == phone::Reply::Kind::Ok)
                UiManager::Instance().showPhoneMsgTips(std::string(phone::CODE_SENT));
            else showFailure(reply);
        },
        [](const eng::HttpResponse&) { UiManager::Instance().showPhoneMsgTips(std::string(hallhttp::SERVER_FAILED)); });
}

void PhoneLayer::confirm() {
    const phone::Input typed = input();
    if (auto wrong = phone::checkStr(_s.type, typed)) {
        UiManager::Instance().showPhoneMsgTips(std::string(*wrong));
        return;
    }
    if (_s.type == phone::PhoneType::Login) {
        // The login itself is the scene's; this window stays until it leads away.
        if (_s.okFunc) _s.okFunc(typed.phone, typed.pwd1);
        return;
    }
    // The uname and pwd entries of the socket record go into the request as userId and ticket.
    const eng::Value& infos = DataManager::Instance().getSocketInfos();
    auto url = phone::submitUrl(_s.type, typed, values::asText(values::field(infos, "uname"), ""),
                                values::asText(values::field(infos, "pwd"), ""));
    if (!url) return;
    sendGetHttp(
        *url, weakCall(this, [typed](PhoneLayer& self, const std::string& body) { self.onSubmitReply(body, typed); }),
        [](const eng::HttpResponse&) { UiManager::Instance().showPhoneMsgTips(std::string(hallhttp::SERVER_FAILED)); });
}

void PhoneLayer::onSubmitReply(const std::string& body, const phone::Input& typed) {
    const phone::Reply reply = phone::readReply(body);
    if (reply.kind != phone::Reply::Kind::Ok) {
        // The window stays open after a failure, so the player can correct the input and send
        // again.
        showFailure(reply);
        return;
    }
    // Held here: the function may open the next window, this one goes after it.
    auto keep = shared_from_this();
    // okFunc and the type are copied to locals before the call, so the steps after it don't depend
    // on what the function does to this window's state.
    OkFunc ok = _s.okFunc;
    const phone::PhoneType type = _s.type;
    if (ok) {
        // Only a reset passes the number and new password on, for the login that reopens; Bind and
        // Change pass empty texts.
        if (type == phone::PhoneType::Reset) ok(typed.phone, typed.pwd1);
        else ok({}, {});
    }
    // leave() and not close(), because closeFunc belongs to a cancelled window and would run after
    // a success as well.
    leave();
    UiManager::Instance().showPhoneMsgTips(phone::successText(type));
}

void PhoneLayer::resetPassword() {
    // The login window comes back as it was, or with the new number and password.
    eng::Value copy = _info;
    // The login's callbacks are copied because this window leaves while the reset window is open,
    // and the next login window needs them again.
    OkFunc loginOk = _s.okFunc;
    std::function<void()> loginClose = _s.closeFunc;
    phone::open(
        {{"type", static_cast<int>(phone::PhoneType::Reset)}},
        [copy, loginOk, loginClose](const std::string& number, const std::string& password) {
            // Each opening fills its own copy. A login opened with phone "1" that is reset for "2"
            // comes back with "2" and the new password, its other entries unchanged.
            eng::Value filled = copy.is_object() ? copy : eng::Value::object();
            filled["phone"] = number;
            filled["pwd"] = password;
            phone::open(filled, loginOk, loginClose);
        },
        [copy, loginOk, loginClose] { phone::open(copy, loginOk, loginClose); });
    // closeFunc is not run, since the login is due to come back. The parameter was copied above,
    // before leave() erases httpData from _info.
    leave();
}

// Ends the window without telling the caller; close() is the way that also runs closeFunc.
void PhoneLayer::leave() {
    if (_info.is_object()) _info.erase("httpData");
    AlertBaseLayer::close();
}

void PhoneLayer::close() {
    // Keeps the window alive to the end of this method, because closeFunc may release what else
    // holds it.
    auto keep = shared_from_this();
    if (_info.is_object()) _info.erase("httpData");
    // closeFunc is called through a local copy and before leave(), so the next window can open
    // while this one still stands. The second erase inside leave() then finds nothing to remove.
    std::function<void()> closed = _s.closeFunc;
    if (closed) closed();
    leave();
}
