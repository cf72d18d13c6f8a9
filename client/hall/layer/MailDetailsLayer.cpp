/*
 * Shows a single mail and lets the player claim its reward, driven by two requests to the server.
 * initUi hides the reward controls, locks the close button and sends the mark-read request; its
 * accepted reply fills in the texts from _info and tells the mail list. If the reward is
 * claimable, setContentMsg draws it and connects the claim button, which starts the second
 * request. Drawing the reward also stores its kind and index, which the pop-up needs after a
 * successful claim.
 */
#include "client/hall/layer/MailDetailsLayer.h"

#include <cmath>
#include <ctime>

#include "client/app/manager/UiManager.h"
#include "client/base/WeakCall.h"
#include "client/cmd/CMD.h"
#include "client/hall/HallHttp.h"
#include "client/hall/layer/MailListLayer.h"
#include "client/packages/mvc/LayoutBridge.h"
#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/Utils.h"
#include "client/rcs/ValueReader.h"
#include "engine/core/Log.h"
#include "engine/platform/Json.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"

HALL_REGISTER_VIEW(MailDetailsLayer);

namespace mail {

// The last three digits of the type are the kind, so 1002 gives 2. A type that cannot be read as
// an integer leaves the default kind 1.
Reward rewardOf(const eng::Value& m) {
    Reward r;
    if (auto type = values::asInteger(values::field(m, "type"))) r.kind = *type % 1000;
    r.amount = values::field(m, "num");
    return r;
}

std::optional<Reward> claimableReward(const eng::Value& m) {
    const auto num = values::asNumber(values::field(m, "num"));
    // Written as a negated comparison so that a value that is not a number is refused along with
    // zero and negative amounts.
    if (!num || !(*num > 0)) return std::nullopt;
    // A missing or unreadable flag is an empty optional, which differs from 0.0, so such a mail
    // offers no claim.
    if (values::asNumber(values::field(m, "isreceive")) != 0.0) return std::nullopt;
    return rewardOf(m);
}

// Kind 2 with index 1 gives "hall/image/shop/sprite_goods_2_1.png".
std::string goodsFrame(std::int64_t kind, int index) {
    return "hall/image/shop/sprite_goods_" + std::to_string(kind) + "_" + std::to_string(index) + ".png";
}

std::optional<std::string> sendDate(const eng::Value& m) {
    const auto ms = values::asNumber(values::field(m, "addtime"));
    if (!ms) return std::nullopt;
    // An addtime of 1500 becomes second 2 here, whereas the list's sentSeconds cuts it to 1. A
    // mail sent in the last fraction of a second before midnight therefore shows the following
    // day.
    std::time_t t = static_cast<std::time_t>(std::ceil(*ms / 1000));
    std::tm local{};
    localtime_r(&t, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &local);
    return std::string(buf);
}

// Empty when the endpoint gives no URL, and callers then send nothing. The message id is escaped
// because it goes into the query string; a missing id is sent as an empty value.
std::optional<std::string> mailUrl(std::string_view endpointKey, const eng::Value& m) {
    auto url = hallhttp::appendUid(endpointKey);
    if (!url) return std::nullopt;
    return *url + "&messageId=" + uimanager::urlEncode(values::asText(values::field(m, "messageId"), ""));
}

}  // namespace mail

void MailDetailsLayer::initUi(const eng::Value&) {
    _n.btn_close = bind<eng::Button>(_panel_content, "btn_close");
    _n.btn_getreward = bind<eng::Button>(_panel_content, "btn_getreward");
    _n.Image_reward_list_bg = bind(_panel_content, "Image_reward_list_bg");
    _n.text_mail_title = bind<eng::Text>(_panel_content, "text_mail_title");
    _n.text_mail_from = bind<eng::Text>(_panel_content, "text_mail_from");
    _n.text_mail_content = bind<eng::Text>(_panel_content, "text_mail_content");
    _n.text_date = bind<eng::Text>(_panel_content, "text_date");
    if (_n.btn_getreward) _n.btn_getreward->setVisible(false);
    if (_n.Image_reward_list_bg) _n.Image_reward_list_bg->setVisible(false);
    // Closable again once the mark-read has answered.
    if (_n.btn_close) _n.btn_close->setTouchEnabled(false);
    // Must follow the lock above: without a URL this call unlocks the close button at once, and
    // locking afterwards would leave it locked.
    remarkMailIsRead();
}

void MailDetailsLayer::doEnter() { addCustomEvent(); }

void MailDetailsLayer::onCoustomEvt(const Command& cmd, const EventData&) {
    if (cmd == CMD::USER_DEFINE::CLOSE_MAIL_DETAILS) close();
}

// Each way out unlocks the close button: no URL, a failed request, or any reply through
// onMarkReply. After a failure the mail's texts stay unfilled.
void MailDetailsLayer::remarkMailIsRead() {
    auto url = mail::mailUrl("url_getMailDetails", _info);
    if (!url) {
        if (_n.btn_close) _n.btn_close->setTouchEnabled(true);
        return;
    }
    sendGetHttp(*url, weakCall(this, &MailDetailsLayer::onMarkReply), weakCall(this, [](MailDetailsLayer& self) {
        if (self._n.btn_close) self._n.btn_close->setTouchEnabled(true);
        UiManager::Instance().showMsgTips(std::string(hallhttp::SERVER_FAILED));
    }));
}

void MailDetailsLayer::onMarkReply(const std::string& body) {
    // Unlocked before the body is looked at, so an empty, unreadable or refused reply cannot trap
    // the player in the window.
    if (_n.btn_close) _n.btn_close->setTouchEnabled(true);
    if (body.empty()) {
        UiManager::Instance().showMsgTips(std::string(hallhttp::EMPTY_REPLY));
        return;
    }
    auto reply = eng::json::parse(body);
    if (!reply || !hallhttp::codeOk(*reply)) return;
    setContentMsg();
    updateMailList();
}

void MailDetailsLayer::updateMailList() {
    // The whole record goes along, which lets the list mark that one row instead of fetching
    // everything again. A mail that was already read sends nothing.
    if (mail::isUnread(_info)) Utils::utils::sendCustomEvt(CMD::USER_DEFINE::UPDATE_MAIL_LIST, _info);
}

void MailDetailsLayer::setContentMsg() {
    if (_n.text_mail_title) _n.text_mail_title->setString(values::asText(values::field(_info, "title"), ""));
    if (_n.text_mail_from)
        _n.text_mail_from->setString(values::asText(values::field(_info, "from"), std::string(mail::DEFAULT_FROM)));
    const std::string content = values::asText(values::field(_info, "content"), "");
    // An empty content leaves the label's layout text in place, unlike the title, which is
    // overwritten even with an empty string.
    if (_n.text_mail_content && !content.empty()) _n.text_mail_content->setString(content);
    if (auto date = mail::sendDate(_info); date && _n.text_date) _n.text_date->setString(*date);
    if (auto reward = mail::claimableReward(_info)) {
        if (_n.btn_getreward) _n.btn_getreward->setVisible(true);
        if (_n.Image_reward_list_bg) _n.Image_reward_list_bg->setVisible(true);
        showRewards({*reward});
        // The claim handler is attached only here, so a mail without a claimable reward never gets
        // one.
        addBtnEvt(_n.btn_getreward, weakCall(this, &MailDetailsLayer::sendGetRewardHttp));
    }
}

void MailDetailsLayer::showRewards(const std::vector<mail::Reward>& rewards) {
    for (std::size_t i = 0; i < rewards.size(); ++i) {
        auto built = mvc::buildLayout(std::string(mail::REWARD_NODE_LAYOUT));
        if (!built.root) {
            eng::log::error(built.error);
            continue;
        }
        _panel_content->addChild(built.root);
        // Rewards stand side by side 90 apart: the first at x 214, the second at 304. The index
        // passed on counts from 1, as the picture names and the pop-up use it.
        built.root->setPosition(214 + float(i) * 90, 135);
        initRewardNode(built.root.get(), rewards[i], int(i) + 1);
    }
}

void MailDetailsLayer::initRewardNode(eng::Node* node, const mail::Reward& reward, int index) {
    const std::string layout(mail::REWARD_NODE_LAYOUT);
    if (auto* bg = mvc::bind(node, "sprite_getreward_bg", layout)) bg->setVisible(false);
    if (auto* name = mvc::bind(node, "txt_goods_name", layout)) name->setVisible(false);
    const std::string amount = values::asText(reward.amount, "");
    if (auto* t = mvc::bind<eng::Text>(node, "txt_goods_number", layout)) t->setString("/" + amount);
    auto* number = mvc::bind<eng::TextAtlas>(node, "atlas_goods_num", layout);
    auto* prefix = mvc::bind(node, "sprite_prefix", layout);
    if (number && prefix) {
        // The text is set before measuring, because the number's width depends on its digits.
        number->setString(amount);
        // The pair stands centred where the number stood.
        const eng::Vec2 at = number->getPosition();
        const float numberW = number->getContentSize().width * number->getScaleX();
        const float prefixW = prefix->getContentSize().width * prefix->getScaleX();
        // With the number at x 200, 60 wide, and a prefix 20 wide, the number moves to 210 and the
        // prefix to 170. Around centred anchors they cover 160 to 240, whose middle is 200 again.
        number->setPosition(at.x + prefixW / 2, at.y);
        prefix->setPosition(at.x - numberW / 2, prefix->getPositionY());
    }
    if (auto* goods = mvc::bind<eng::Sprite>(node, "sprite_goods", layout))
        goods->setSpriteFrame(mail::goodsFrame(reward.kind, index));
    // Kept for onRewardReply. Each node overwrites the pair, so with several rewards the last one
    // drawn would count; setContentMsg passes exactly one.
    _goodsKind = reward.kind;
    _goodsIdx = index;
}

void MailDetailsLayer::sendGetRewardHttp() {
    if (_claiming) return;
    auto url = mail::mailUrl("url_getMailReward", _info);
    if (!url) return;
    // Raised only once a URL exists, since only the reply or failure handler lowers it again.
    // While it is up, further taps send no second claim.
    _claiming = true;
    sendGetHttp(*url, weakCall(this, &MailDetailsLayer::onRewardReply), weakCall(this, [](MailDetailsLayer& self) {
        self._claiming = false;
        UiManager::Instance().showMsgTips(std::string(hallhttp::SERVER_FAILED));
    }));
}

void MailDetailsLayer::onRewardReply(const std::string& body) {
    _claiming = false;
    auto& ui = UiManager::Instance();
    if (body.empty()) {
        ui.showMsgTips(std::string(hallhttp::EMPTY_REPLY));
        return;
    }
    auto reply = eng::json::parse(body);
    if (!reply) return;
    // Any refusal code is reported to the player as already claimed, and the window stays open.
    if (!hallhttp::codeOk(*reply)) {
        ui.showMsgTips(std::string(mail::CLAIMED_ALREADY));
        return;
    }
    ui.openWindow(
        "common.layer.GetThingsLayer",
        {{"type", _goodsKind.value_or(1)}, {"idx", _goodsIdx.value_or(1)}, {"count", values::field(_info, "num")}});
    // Sent without a record, unlike in updateMailList, so that the list fetches itself anew and
    // picks up the claimed state.
    Utils::utils::sendCustomEvt(CMD::USER_DEFINE::UPDATE_MAIL_LIST);
    close();
}
