/*
 * Lets the player view and change the stored delivery address. Opening the window binds the fields
 * and requests the saved data, which setAddressInfo writes into them. The yes button reads the
 * fields back, has refusal check them and sends them with saveUrl. The window closes after an
 * accepted save or through the no button; a refused form or reply leaves it open with the typed
 * text.
 */
#include "client/hall/layer/AddressLayer.h"

#include <cctype>

#include "client/app/manager/UiManager.h"
#include "client/app/manager/UiManagerLogic.h"
#include "client/app/models/gameConfig.h"
#include "client/base/WeakCall.h"
#include "client/hall/HallHelpers.h"
#include "client/hall/HallHttp.h"
#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/ValueReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextField.h"

HALL_REGISTER_VIEW(AddressLayer);

namespace address {

// The length test comes first, so reading characters 0 and 1 is within bounds even for an empty
// text. "13812345678" passes; "12812345678" fails on its second character.
bool isPhone(std::string_view phone) {
    if (phone.size() != 11 || phone[0] != '1') return false;
    if (std::string_view("34578").find(phone[1]) == std::string_view::npos) return false;
    // The cast matters where char is signed: a byte of a UTF-8 character would be negative, and
    // std::isdigit is undefined for such values.
    for (char c : phone.substr(2))
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// The three empty checks precede the format check, so an empty phone gets its own message and a
// malformed one is reported only once the form is filled in.
std::optional<std::string> refusal(std::string_view name, std::string_view phone, std::string_view address) {
    if (name.empty()) return "请输入姓名";
    if (phone.empty()) return "请输入手机号";
    if (address.empty()) return "请输入地址";
    if (!isPhone(phone)) return "请输入正确的手机号码";
    return std::nullopt;
}

// The phone can go in unencoded because onYes builds this URL only after isPhone has accepted it
// as plain digits. Name and address are free text, often Chinese, and would break the query if
// they were not encoded.
std::string saveUrl(std::string_view uid, std::string_view phone, std::string_view name, std::string_view address,
                    std::string_view token) {
    return hallhttp::endpoint("url_updateReceiptInfo").value_or("") + "?playerId=" + std::string(uid) +
           "&phone=" + std::string(phone) + "&name=" + uimanager::urlEncode(name) +
           "&address=" + uimanager::urlEncode(address) + "&token=" + std::string(token);
}

}  // namespace address

void AddressLayer::initUi(const eng::Value&) {
    eng::Node* p = _panel_content;
    _n.txt_name = bind<eng::TextField>(p, "txt_name");
    _n.txt_phone = bind<eng::TextField>(p, "txt_phone");
    _n.txt_address = bind<eng::TextField>(p, "txt_address");
    _n.btn_yes = bind<eng::Button>(p, "btn_yes");
    _n.btn_no = bind<eng::Button>(p, "btn_no");
    addBtnEvt(_n.btn_yes, weakCall(this, &AddressLayer::onYes));
    addBtnEvt(_n.btn_no, weakCall(this, &AddressLayer::onNo));
    // Comes last because the reply is written into the fields bound above.
    reqReceiptInfo();
}

void AddressLayer::reqReceiptInfo() {
    UiManager::Instance().showWaitNode(true);
    sendGetHttp(hallhttp::endpoint("url_getReceiptInfo").value_or("") + "?playerId=" + hallhttp::ownUid(),
                weakCall(this,
                         [](AddressLayer& self, const std::string& body) {
                             // Hidden before the early returns below, so an empty or undecodable
                             // body does not leave the wait node up behind its message.
                             UiManager::Instance().showWaitNode(false);
                             if (body.empty()) {
                                 UiManager::Instance().showMsgTips(std::string(hallhttp::EMPTY_REPLY));
                                 return;
                             }
                             auto info = hallhttp::decodeReply(body);
                             if (!info) {
                                 UiManager::Instance().showMsgTips(std::string(hallhttp::SERVER_FAILED));
                                 return;
                             }
                             self.setAddressInfo(*info);
                         }),
                [](const eng::HttpResponse&) {
                    UiManager::Instance().showWaitNode(false);
                    UiManager::Instance().showMsgTips(std::string(hallhttp::SERVER_FAILED));
                });
}

// A missing entry becomes an empty text and still overwrites its field, so after a reply the form
// holds the server's data and nothing typed before it.
void AddressLayer::setAddressInfo(const eng::Value& info) {
    using values::asText;
    using values::field;
    if (_n.txt_name) _n.txt_name->setString(asText(field(info, "name"), ""));
    if (_n.txt_phone) _n.txt_phone->setString(asText(field(info, "phone"), ""));
    if (_n.txt_address) _n.txt_address->setString(asText(field(info, "address"), ""));
}

void AddressLayer::onYes() {
    // A field missing from the layout reads as empty, which refusal then reports like one left
    // blank, so nothing is sent.
    const std::string name = _n.txt_name ? _n.txt_name->getString() : "";
    const std::string phone = _n.txt_phone ? _n.txt_phone->getString() : "";
    const std::string addr = _n.txt_address ? _n.txt_address->getString() : "";
    if (auto refused = address::refusal(name, phone, addr)) {
        UiManager::Instance().showMsgTips(*refused);
        return;
    }
    sendGetHttp(address::saveUrl(hallhttp::ownUid(), phone, name, addr, hall::loginToken()),
                weakCall(this, [](AddressLayer& self, const std::string& body) {
                    // The result is judged by the "status" entry. Without an accepted reply,
                    // checked.toast holds the message to show and the window stays open for
                    // another try.
                    auto checked = hallhttp::checkReply(body, "status", hallhttp::BAD_REPLY);
                    if (!checked.reply) {
                        UiManager::Instance().showMsgTips(checked.toast);
                        return;
                    }
                    UiManager::Instance().showMsgTips("修改收获地址成功");
                    self.close();
                }));
}

void AddressLayer::onNo() { close(); }
