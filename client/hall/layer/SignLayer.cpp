/*
 * Turns a sign-in reply into seven day states, paints them and lets the player sign once the reply
 * allows it. initUi binds the nodes and then either uses the data passed as httpData or calls
 * fetch; both ways end in update, which computes the week and sets pictures, texts and the button.
 * A press sends the sign request, and its accepted reply plays the effects, fetches the week again
 * and schedules the reward pop-up. The layer keeps no copy of the week, so the screen reflects the
 * last reply painted.
 */
#include "client/hall/layer/SignLayer.h"

#include "client/app/manager/SoundManager.h"
#include "client/app/manager/UiManager.h"
#include "client/base/WeakCall.h"
#include "client/hall/HallHttp.h"
#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/ValueReader.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/Sequence.h"
#include "engine/anim/Armature.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

HALL_REGISTER_VIEW(SignLayer);

namespace sign {
namespace {

// The % of C++ keeps the sign of its left operand, so a negative n needs the second step: -1 % 7
// is -1, plus 7 is 6. For 7 the result is 0 and for 8 it is 1.
std::int64_t mod7(std::int64_t n) { return ((n % DAYS) + DAYS) % DAYS; }

// The first entry of a list, or null: a short or empty list is never read past.
const eng::Value& first(const eng::Value& list) {
    // Static, because a reference to it is returned and must outlive the call.
    static const eng::Value null;
    return list.is_array() && !list.empty() ? list[0] : null;
}

}  // namespace

Week week(const eng::Value& reply) {
    // The number of days signed in the running cycle, except that 0 stands for both an untouched
    // and a completed one. serialNum 10 gives 3, so days 1 to 3 show as signed; a missing
    // serialNum counts as 0.
    const std::int64_t r = mod7(values::asInteger(values::field(reply, "serialNum"), 0));
    // An empty optional also differs from 0, so a reply without a readable isSign counts as signed
    // and leaves the button disabled.
    const bool signedToday = values::asInteger(values::field(reply, "isSign")) != 0;
    const eng::Value& awards = values::field(reply, "awards");
    Week w;
    w.canSign = !signedToday;
    for (int i = 1; i <= DAYS; ++i) {
        Day& d = w.days[std::size_t(i - 1)];
        // A completed cycle shows all seven signed on the day of the seventh sign-in, all open after.
        const bool isSigned = r == 0 ? signedToday : i <= r;
        d.state = isSigned ? "s" : "n";
        const std::string n = std::to_string(i);
        d.bgFrame = "hall/image/sign/img_sign_bg_" + d.state + ".png";
        d.dayFrame = "hall/image/sign/img_day_" + n + "_" + d.state + ".png";
        d.goodsFrame = "hall/image/sign/img_item_" + n + "_" + d.state + ".png";
        // Days count from 1 and awards from 0. A list shorter than the week leaves the later texts
        // empty, and update then clears those labels.
        if (awards.is_array() && std::size_t(i) <= awards.size()) {
            const eng::Value& num = values::field(first(values::field(awards[std::size_t(i - 1)], "datas")), "num");
            if (auto text = values::asText(num)) d.rewardText = "/" + *text;
        }
    }
    return w;
}

// Subtracting before the modulo keeps the seventh day at 7 instead of 0: 7 gives 6 + 1 = 7, 8
// gives 0 + 1 = 1.
int pictureIndex(std::int64_t serialNum) { return int(mod7(serialNum - 1) + 1); }

// Here num sits directly in the award, while week looks for it one level deeper, under "datas". A
// missing serialNum selects picture 1 and a missing num shows a count of 0.
eng::Value rewardPopUp(const eng::Value& signReply) {
    const eng::Value& num = values::field(first(values::field(signReply, "awards")), "num");
    return {{"type", 1},
            {"idx", pictureIndex(values::asInteger(values::field(signReply, "serialNum"), 1))},
            {"count", num.is_null() ? eng::Value(0) : num}};
}

}  // namespace sign

// Static, so it can run for a caller that is not this window. When there is no url it returns at
// once and done is never called.
void SignLayer::getWindowHttpData(UIBase* caller, const SendFn& send, std::function<void(const eng::Value&)> done) {
    auto url = hallhttp::withUid("url_getSingInfo", "userid");
    if (!url) return;
    hallhttp::prefetch(caller, send, *url, hallhttp::Refusal::ToastMsg, std::move(done));
}

// The same two entries stand in _releaseTable in initUi, so a change of the animation's files has
// to be made in both places.
ResList SignLayer::armatureTable() const {
    return {{"armatrue-json", "", "", "hall/move/JINBIFEI"},
            {"plist", "hall/move/JINBIFEI0.png", "hall/move/JINBIFEI0.plist", ""}};
}

void SignLayer::initUi(const eng::Value& info) {
    _releaseTable = {{"image", "hall/number/num_sign_count.png", "", ""},
                     {"plist", "hall/plist/hall_sign.png", "hall/plist/hall_sign.plist", ""},
                     {"armatrue-json", "", "", "hall/move/JINBIFEI"},
                     {"plist", "hall/move/JINBIFEI0.png", "hall/move/JINBIFEI0.plist", ""}};
    _n.btn_sign = bind<eng::Button>(_panel_content, "btn_sign");
    for (int i = 1; i <= sign::DAYS; ++i) {
        eng::Node* node = bind(_panel_content, "daynode_" + std::to_string(i));
        auto& day = _n.daynode[std::size_t(i - 1)];
        day.img_bg = bind<eng::ImageView>(node, "img_bg");
        day.img_day = bind<eng::ImageView>(node, "img_day");
        day.sprite_goods = bind<eng::Sprite>(node, "sprite_goods");
        day.txt_rewardNum = bind<eng::Text>(node, "txt_rewardNum");
    }
    _n.ani_flyGold = bind<eng::Armature>(_panel_content, "ani_flyGold");
    addBtnEvt(_n.btn_sign, weakCall(this, &SignLayer::onClickedSign));

    const eng::Value& httpData = values::field(info, "httpData");
    // Data handed over by the opener saves a request; without it the window fetches its own and
    // shows the layout's state until the reply.
    if (!httpData.is_null()) update(httpData);
    else fetch();
}

void SignLayer::fetch() { getWindowHttpData(this, getSendFn(), weakCall(this, &SignLayer::update)); }

void SignLayer::update(const eng::Value& reply) {
    const sign::Week w = sign::week(reply);
    // The picture names built by week are frames of a sprite sheet and not single files, hence the
    // PLIST type.
    constexpr auto FRAME = eng::ImageView::TextureResType::PLIST;
    for (std::size_t i = 0; i < w.days.size(); ++i) {
        const sign::Day& d = w.days[i];
        const DayNode& node = _n.daynode[i];
        if (node.img_bg) node.img_bg->loadTexture(d.bgFrame, FRAME);
        if (node.img_day) node.img_day->loadTexture(d.dayFrame, FRAME);
        if (node.sprite_goods) node.sprite_goods->setSpriteFrame(d.goodsFrame);
        if (node.txt_rewardNum) node.txt_rewardNum->setString(d.rewardText);
    }
    if (_n.btn_sign) {
        _n.btn_sign->setEnabled(w.canSign);
        _n.btn_sign->setBright(w.canSign);
    }
}

void SignLayer::onClickedSign() {
    auto url = hallhttp::withUid("url_Sing", "userid");
    if (!url) return;
    UiManager::Instance().showWaitNode(true);
    sendGetHttp(*url, weakCall(this, &SignLayer::onSignReply), weakCall(this, [](SignLayer&) {
        UiManager::Instance().showWaitNode(false);
        UiManager::Instance().showMsgTips(std::string(hallhttp::FETCH_FAILED));
    }));
}

void SignLayer::onSignReply(const std::string& body) {
    UiManager::Instance().showWaitNode(false);
    auto reply = hallhttp::acceptOrToast(body);
    if (!reply) return;
    if (_n.ani_flyGold) _n.ani_flyGold->getAnimation()->play(std::string(sign::FLY_ANIMATION), -1, 0);
    SoundManager::Instance().playSoundByKey(sign::SIGN_SOUND);
    // The sign reply does not repaint the days; this new request does, and through update it also
    // sets the button to the state the server now reports.
    fetch();
    // The delay runs on the panel: a window closed before it ends shows no pop-up.
    eng::Value popUp = sign::rewardPopUp(*reply);
    // The lambda holds its own copy of popUp because it runs after this method has returned. The
    // content comes from the sign reply, so it does not depend on the refetch having finished.
    _panel_content->runAction(eng::Sequence::create(
        eng::DelayTime::create(sign::POP_UP_DELAY),
        eng::CallFunc::create([popUp] { UiManager::Instance().openWindow("common.layer.GetThingsLayer", popUp); })));
}
