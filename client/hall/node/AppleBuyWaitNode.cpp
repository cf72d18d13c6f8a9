/*
 * Covers the screen with a turning picture while it posts a purchase receipt again and again until
 * an answer is final or the tries run out. The first onEnter starts the cycle:
 * performToPostReceipt shows the number of the try and schedules postReceipt, whose reply either
 * leads back to performToPostReceipt or ends the wait. _times carries the count from one round to
 * the next. A final answer, a failed request, running out of tries and the APPLE_BUY_FAILED event
 * each remove the node.
 */
#include "client/hall/node/AppleBuyWaitNode.h"

#include "client/app/manager/UiManager.h"
#include "client/app/models/gameConfig.h"
#include "client/base/WeakCall.h"
#include "client/cmd/CMD.h"
#include "client/hall/HallHelpers.h"
#include "client/hall/HallHttp.h"
#include "client/hall/layer/ShopLayer.h"
#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/Utils.h"
#include "client/rcs/ValueReader.h"
#include "engine/action/RepeatForever.h"
#include "engine/action/RotateBy.h"
#include "engine/core/Director.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/ui/Text.h"

HALL_REGISTER_VIEW(AppleBuyWaitNode);

namespace applewait {

std::string tipsText(int n) { return "正在第" + std::to_string(n) + "次查询充值结果"; }

// The order of the tests picks the toast: an empty body has its own text, and only a body that
// decodes is asked for its code. {"code":200} ends the wait with success; another code, or none,
// asks for one more query.
Answer answerOf(std::string_view body) {
    if (body.empty()) return {false, "支付异常请重试"};
    auto reply = hallhttp::decodeReply(body);
    if (!reply) return {false, std::string(QUERY_FAILED)};
    if (values::asInteger(values::field(*reply, "code")) == 200) return {false, "支付成功"};
    return {true, {}};
}

}  // namespace applewait

void AppleBuyWaitNode::initUi(const eng::Value&) {
    eng::Node* root = getResourceNode();
    _n.sprite_move = bind(root, "sprite_move");
    _n.txt_tips = bind<eng::Text>(root, "txt_tips");
    // Starts at 1 because the number is shown to the player as the ordinal of the query.
    _times = 1;
    if (_n.sprite_move) _n.sprite_move->runAction(eng::RepeatForever::create(eng::RotateBy::create(1, 360)));
    addTouchListener();
}

void AppleBuyWaitNode::addTouchListener() {
    auto listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };  // nothing below is touched
    eng::Director::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);
}

void AppleBuyWaitNode::onEnter() {
    UIBase::onEnter();
    // A node can enter the scene again after being moved; the flag keeps that from subscribing
    // twice and from running a second chain of queries.
    if (_entered) return;
    _entered = true;
    addCustomEvent();
    performToPostReceipt();
}

void AppleBuyWaitNode::performToPostReceipt() {
    // _times is the number of the query about to be sent, so exactly MAX_QUERIES are sent. With a
    // limit of 3, the values 1, 2 and 3 each send one and 4 gives up.
    if (_times > applewait::MAX_QUERIES) {
        // Removal may drop the last reference to the node, so nothing after it touches a member.
        removeFromParent();
        UiManager::Instance().showMsgTips(std::string(applewait::TIMED_OUT));
        return;
    }
    if (_n.txt_tips) _n.txt_tips->setString(applewait::tipsText(_times));
    ++_times;
    scheduleOnce(weakCall(this, &AppleBuyWaitNode::postReceipt), applewait::QUERY_DELAY);
}

void AppleBuyWaitNode::postReceipt() {
    using values::asText;
    using values::field;
    const std::string body = shop::appleBuyBody(asText(field(_info, "_appleOrder"), ""),
                                                asText(field(_info, "_receiptData"), ""));
    // The plain POST: its answer is shown even after the node has gone; the next step needs it.
    std::weak_ptr<eng::Node> weak = weak_from_this();
    Utils::utils::sendHpptPostRequest(
        hallhttp::rechargeEndpoint("url_apple_buy").value_or(""),
        [weak](const std::string& reply) {
            // The cast of an expired pointer gives null, which is why each use of self below is
            // tested. While it is set, it also keeps the node alive through its own removal.
            auto self = std::static_pointer_cast<AppleBuyWaitNode>(weak.lock());
            auto answer = applewait::answerOf(reply);
            if (answer.next) {
                // A node already taken off the scene but still held elsewhere has no parent and
                // must not start another round.
                if (self && self->getParent()) self->performToPostReceipt();
                return;
            }
            if (self) self->removeFromParent();
            UiManager::Instance().showMsgTips(answer.toast);
        },
        [weak] {
            // A request that fails ends the wait at once; only a decoded reply with a code other
            // than 200 leads to another try.
            if (auto self = weak.lock()) self->removeFromParent();
            UiManager::Instance().showMsgTips(std::string(applewait::QUERY_FAILED));
        },
        body);
}

void AppleBuyWaitNode::onCoustomEvt(const Command& cmd, const EventData&) {
    // Removes the node without a toast of its own.
    if (cmd == CMD::SYSTEM::APPLE_BUY_FAILED) removeFromParent();
}
