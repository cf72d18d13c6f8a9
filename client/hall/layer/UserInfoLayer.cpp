/*
 * Loads a player's record, shows it, and unlocks editing when the shown id is that of the
 * logged-in player. initUi first normalises its parameter into _info, whose userId then selects
 * the record to fetch and decides own(). The record ends in initUserInfo, while doEnter asks
 * separately for the own phone number; both replies set the phone label and the bind button.
 * signInfo holds the signature last loaded or accepted, and changeSign compares the label with it.
 * The phone windows replace this one and open a new profile when they finish.
 */
#include "client/hall/layer/UserInfoLayer.h"

#include "client/app/manager/DataManager.h"
#include "client/app/manager/UiManager.h"
#include "client/app/manager/UiManagerLogic.h"
#include "client/app/models/UtilsCall.h"
#include "client/base/WeakCall.h"
#include "client/hall/HallHttp.h"
#include "client/hall/HallInput.h"
#include "client/hall/HallUi.h"
#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/DataUtils.h"
#include "client/rcs/ValueReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"

HALL_REGISTER_VIEW(UserInfoLayer);

namespace userinfo {

namespace {
eng::Value ownUid() {
    auto me = DataManager::Instance().getMySelf();
    return me ? me->getUid() : eng::Value();
}
}  // namespace

eng::Value completeParam(const eng::Value& info, const eng::Value& own) {
    if (info.is_object()) {
        eng::Value p = info;
        // The table's other fields are kept. A userId that is present but null is filled in like a
        // missing one.
        if (!p.contains("userId") || p["userId"].is_null()) p["userId"] = own;
        return p;
    }
    if (info.is_null()) return {{"userId", own}};
    return {{"userId", info}};
}

bool isOwn(const eng::Value& userId, const eng::Value& own) {
    auto a = values::asInteger(userId), b = values::asInteger(own);
    // Comparing integers first makes ids match by value even when one side holds a number and the
    // other a text.
    if (a && b) return *a == *b;
    auto ta = values::asText(userId), tb = values::asText(own);
    // An empty id matches nothing, so two blank ids do not make a profile the own one.
    return ta && tb && !ta->empty() && *ta == *tb;
}

Profile profileOf(const eng::Value& record, bool own) {
    using values::asText;
    using values::field;
    Profile p;
    p.headurl = asText(field(record, "headurl"), "");
    const std::string nick = asText(field(record, "nick"), "");
    // Both calls count characters and not bytes, so a Chinese name is not cut inside a character.
    // A nick of 8 characters shows 6 and "...", one of exactly 6 shows no dots.
    p.name = "昵称：" + Utils::dataUtils::utf8subEx(nick, 1, 6) + (hallinput::charCount(nick) > 6 ? "..." : "");
    p.id = "ID：" + asText(field(record, "id"), "");
    p.phone = asText(field(record, "phone"), "");
    // Only the text "0" means that no phone is bound. An empty phone therefore leaves the label
    // visible but blank and, by the test below, the bind button hidden.
    p.phoneShown = p.phone != "0";
    const std::string sign = asText(field(record, "sign"), "");
    p.sign = sign.empty() ? std::string(DEFAULT_SIGN) : sign;
    p.bindShown = p.phone == "0" && own;
    return p;
}

std::optional<std::string> profileUrl(const eng::Value& playerId) {
    auto url = hallhttp::endpoint("url_getUserInfo");
    if (!url) return std::nullopt;
    return *url + "?playerId=" + uimanager::urlEncode(values::asText(playerId, ""));
}

std::optional<std::string> phoneNumberUrl() { return hallhttp::withUid("url_getPlayerPhoneNumber", "userId"); }

std::optional<std::string> changeSignUrl(const eng::Value& userId, std::string_view sign) {
    auto url = hallhttp::endpoint("url_changeSign");
    if (!url) return std::nullopt;
    // The signature is free text, so it must be encoded: a raw "&" in it would end the parameter
    // early.
    return *url + "?playerId=" + uimanager::urlEncode(values::asText(userId, "")) +
           "&sign=" + uimanager::urlEncode(sign);
}

}  // namespace userinfo

void UserInfoLayer::getWindowHttpData(UIBase* caller, const SendFn& send,
                                      std::function<void(const eng::Value& data)> done, const eng::Value&,
                                      const eng::Value& playerId) {
    auto url = userinfo::profileUrl(playerId);
    if (!url) return;
    // A refusal or a body that is not JSON opens nothing and says nothing.
    hallhttp::prefetch(caller, send, *url, hallhttp::Refusal::Silent,
                       [done = std::move(done)](const eng::Value& reply) {
                           // Passes on only the "data" member, not the whole reply. The check
                           // matters because calling an empty std::function throws.
                           if (done) done(values::field(reply, "data"));
                       });
}

// Reads _info, so the answer means something only after initUi has filled it.
bool UserInfoLayer::own() const {
    auto me = DataManager::Instance().getMySelf();
    return userinfo::isOwn(values::field(_info, "userId"), me ? me->getUid() : eng::Value());
}

void UserInfoLayer::initUi(const eng::Value& info) {
    // Has to come before everything that depends on the player: the fetch below, own() and
    // changeSign all take userId from _info.
    _info = userinfo::completeParam(info, userinfo::ownUid());
    _releaseTable.push_back({"image", "common/big/img_window_bg_t2.png", "", ""});
    _releaseTable.push_back({"plist", "hall/plist/userinfo.png", "hall/plist/userinfo.plist", ""});

    eng::Node* panel = _panel_content;
    _n.sprite_head = bind(panel, "sprite_head");
    _n.txt_name = bind<eng::Text>(panel, "txt_name");
    _n.txt_id = bind<eng::Text>(panel, "txt_id");
    _n.txt_phone_num = bind<eng::Text>(panel, "txt_phone_num");
    _n.txt_sign = bind<eng::Text>(panel, "txt_sign");
    _n.txt_siginInput = bind<eng::TextField>(panel, "txt_siginInput");
    _n.btn_bindingPone = bind<eng::Button>(panel, "btn_bindingPone");
    _n.btn_change = bind<eng::Button>(panel, "btn_change");
    _n.btn_changeSign = bind<eng::Button>(panel, "btn_changeSign");

    addBtnEvt(_n.btn_bindingPone, weakCall(this, &UserInfoLayer::bindingPhone));
    addBtnEvt(_n.btn_changeSign, weakCall(this, &UserInfoLayer::changeSign));
    addBtnEvt(_n.btn_change, weakCall(this, &UserInfoLayer::changePhone));
    // A provisional state until the replies arrive: initUserInfo then decides on the bind button,
    // and getPhone swaps it for the change button once a number is known.
    if (_n.btn_bindingPone) _n.btn_bindingPone->setVisible(true);
    if (_n.btn_change) _n.btn_change->setVisible(false);
    // The label starts with the signature; only typing turns it into the mirror of the field.
    hallui::bindMirror(_n.txt_siginInput, _n.txt_sign, {userinfo::TYPED_COLOR, {}, {}}, false);

    // Fetched here even when the lobby passed its pre-fetch, so the profile is always fresh.
    getWindowHttpData(this, UIBase::getSendFn(), weakCall(this, &UserInfoLayer::initUserInfo), {},
                      values::field(_info, "userId"));
    UtilsCall::Instance().location();
}

void UserInfoLayer::doEnter() {
    // The phone request is built from the logged-in player's uid and not from _info, so on another
    // player's profile it would show the wrong number.
    if (own()) getPhone();
}

void UserInfoLayer::initUserInfo(const eng::Value& record) {
    const bool mine = own();
    const userinfo::Profile p = userinfo::profileOf(record, mine);
    hallui::showHead(_n.sprite_head, p.headurl);
    if (_n.txt_name) _n.txt_name->setString(p.name);
    if (_n.txt_id) _n.txt_id->setString(p.id);
    if (_n.txt_phone_num) {
        _n.txt_phone_num->setString(p.phone);
        _n.txt_phone_num->setVisible(p.phoneShown);
    }
    if (_n.txt_sign) {
        _n.txt_sign->setString(p.sign);
        if (_n.txt_siginInput) {
            eng::Color4B c = _n.txt_siginInput->getPlaceHolderColor();
            // The placeholder's colour marks the signature as not typed yet; typing switches the
            // label to TYPED_COLOR. Alpha is set to 255 so the text is opaque whatever the
            // placeholder's own alpha is.
            _n.txt_sign->setTextColor({c.r, c.g, c.b, 255});
        }
    }
    // Stores the text as shown, DEFAULT_SIGN included, so that pressing the change button without
    // typing is recognised as no change.
    signInfo = p.sign;
    if (_n.txt_siginInput) {
        // Another player's signature field takes neither input nor touches, and its submit button
        // is hidden below.
        _n.txt_siginInput->setEnabled(mine);
        _n.txt_siginInput->setTouchEnabled(mine);
    }
    if (_n.btn_bindingPone) _n.btn_bindingPone->setVisible(p.bindShown);
    if (_n.btn_changeSign) _n.btn_changeSign->setVisible(mine);
}

void UserInfoLayer::getPhone() {
    auto url = userinfo::phoneNumberUrl();
    if (!url) return;
    sendGetHttp(*url, weakCall(this, [](UserInfoLayer& self, const std::string& body) {
        auto reply = hallhttp::decodeReply(body);
        if (!reply || !hallhttp::codeOk(*reply)) return;
        // Kept because changePhone passes it to the phone window. An empty number stops here and
        // leaves the buttons as they were.
        self._phoneStr = values::asText(values::field(*reply, "phone"), "");
        if (self._phoneStr.empty()) return;
        if (self._n.btn_bindingPone) self._n.btn_bindingPone->setVisible(false);
        if (self._n.btn_change) self._n.btn_change->setVisible(true);
        if (self._n.txt_phone_num) {
            self._n.txt_phone_num->setString(self._phoneStr);
            self._n.txt_phone_num->setVisible(true);
        }
    }));
}

// The callbacks are attached before this window closes and capture nothing of it, so they still
// work once it is gone. They reopen the module without a parameter, which completeParam turns into
// the own profile.
void UserInfoLayer::openPhoneWindow(eng::Value param) {
    auto window = UiManager::Instance().openWindow(userinfo::PHONE_MODULE, param);
    // Both ends of the phone window bring a fresh profile back.
    auto reopen = [] { UiManager::Instance().openWindow(MODULE_PATH); };
    // A dynamic_cast of a null pointer gives null, so a window that did not open and one that
    // takes no callbacks are both skipped.
    if (auto* target = dynamic_cast<PhoneCallbackTarget*>(window.get()))
        target->setPhoneCallbacks([reopen](const std::string&, const std::string&) { reopen(); }, reopen);
    close();
}

void UserInfoLayer::bindingPhone() { openPhoneWindow({{"type", userinfo::PHONE_BIND}}); }

void UserInfoLayer::changePhone() { openPhoneWindow({{"type", userinfo::PHONE_CHANGE}, {"phone", _phoneStr}}); }

void UserInfoLayer::changeSign() {
    // The label mirrors what is typed into the field, so it holds the text to submit.
    const std::string text = _n.txt_sign ? _n.txt_sign->getString() : std::string();
    if (text == signInfo) {
        UiManager::Instance().showMsgTips("请确认签名内容已修改，再进行提交");
        return;
    }
    auto url = userinfo::changeSignUrl(values::field(_info, "userId"), text);
    if (!url) return;
    // The text is captured by value, so typing on while the request runs does not alter what is
    // recorded. signInfo changes only on an accepted reply; after a refusal the text still counts
    // as modified and can be submitted again.
    sendGetHttp(*url, weakCall(this, [text](UserInfoLayer& self, const std::string& body) {
        auto reply = hallhttp::decodeReply(body);
        if (!reply || !hallhttp::codeOk(*reply)) return;
        UiManager::Instance().showMsgTips("修改签名成功");
        self.signInfo = text;
    }));
}

void UserInfoLayer::changeBankPwd() {
    UiManager::Instance().openWindow(userinfo::BANK_PWD_MODULE, userinfo::BANK_PASSWORD);
    close();
}
