/*
 * Fills a pop-up with reward nodes and wires the one button that leaves it. Opening runs from
 * initUi, which turns the mail record into a one-entry list, through showRewards, which builds and
 * places a layout per entry, to initReardNode, which writes amount, picture and name. Pressing the
 * button sends two events that other windows can act on, then closes this one.
 */
#include "client/hall/layer/MailRewardLayer.h"

#include "client/base/WeakCall.h"
#include "client/cmd/CMD.h"
#include "client/packages/mvc/LayoutBridge.h"
#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/Utils.h"
#include "client/rcs/ValueReader.h"
#include "engine/core/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Text.h"

HALL_REGISTER_VIEW(MailRewardLayer);

namespace mailreward {

// The integer division rounds (count + 1) / 2 down, which gives the middle index: one reward sits
// at 568, three at 433, 568 and 703, and two at 568 and 703.
float rewardX(int index, int count) { return 568.0f + float(index - (count + 1) / 2) * 135.0f; }

std::string goodsName(std::int64_t kind) { return kind == 2 ? "钻石" : "金币"; }

}  // namespace mailreward

void MailRewardLayer::initUi(const eng::Value& info) {
    _releaseTable = {{"image", "hall/image/mail/sprite_bg.png", "", ""},
                     {"plist", "hall/plist/mail.png", "hall/plist/mail.plist", ""}};
    addBtnEvt(bind(_panel_content, "btn_getreward"), weakCall(this, &MailRewardLayer::onClickedGet));
    showRewards({mail::rewardOf(info)});
}

void MailRewardLayer::onClickedGet() {
    Utils::utils::sendCustomEvt(CMD::USER_DEFINE::CLOSE_MAIL_DETAILS);
    Utils::utils::sendCustomEvt(CMD::USER_DEFINE::UPDATE_MAIL_LIST);
    close();
}

void MailRewardLayer::showRewards(const std::vector<mail::Reward>& rewards) {
    const int n = int(rewards.size());
    for (int i = 1; i <= n; ++i) {
        auto built = mvc::buildLayout(std::string(mail::REWARD_NODE_LAYOUT));
        // A layout that fails to build is logged and skipped. The others keep their places,
        // because x depends on i and n and not on the nodes built so far.
        if (!built.root) {
            eng::log::error(built.error);
            continue;
        }
        _panel_content->addChild(built.root);
        built.root->setPosition(mailreward::rewardX(i, n), 336);
        // i counts from 1 for the position and the picture, so the vector is read at i - 1.
        initReardNode(built.root.get(), rewards[std::size_t(i - 1)], i);
    }
}

void MailRewardLayer::initReardNode(eng::Node* node, const mail::Reward& reward, int index) {
    const std::string layout(mail::REWARD_NODE_LAYOUT);
    // Each part is looked up on its own and may be null, so a layout lacking one of them still
    // gets the rest filled.
    for (const char* hidden : {"sprite_reward_bg", "atlas_goods_num", "sprite_prefix"})
        if (auto* n = mvc::bind(node, hidden, layout)) n->setVisible(false);
    if (auto* t = mvc::bind<eng::Text>(node, "txt_goods_number", layout))
        t->setString("X" + values::asText(reward.amount, ""));
    if (auto* goods = mvc::bind<eng::Sprite>(node, "sprite_goods", layout))
        goods->setSpriteFrame(mail::goodsFrame(reward.kind, index));
    if (auto* t = mvc::bind<eng::Text>(node, "txt_goods_name", layout))
        t->setString(mailreward::goodsName(reward.kind));
}
