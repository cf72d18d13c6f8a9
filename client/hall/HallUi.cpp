/*
 * Gives hall windows their shared input, tap, picture, clipboard and fetch behaviour as free
 * functions without state of their own. What has to last between events lives in the callbacks or
 * as a tagged action on a node, so it goes when that node goes. Callbacks reach nodes through weak
 * pointers and do nothing once the node has gone.
 */
#include "client/hall/HallUi.h"

#include <cmath>
#include <memory>

#include "client/app/manager/UiManager.h"
#include "client/app/models/UtilsCall.h"
#include "client/base/UIBase.h"
#include "client/hall/HallHttp.h"
#include "client/packages/mvc/LayoutBridge.h"
#include "client/rcs/displayUtils.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/Sequence.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"

namespace hallui {

namespace {
// The touch types bindListTap acts on, as the ints connectTouch passes. Other types fall through
// its handler, so a cancelled touch ends without a tap.
constexpr int kBegan = 0, kEnded = 2;
// Tags the pending WeChat opening on its holder.
constexpr int kOpenWechatTag = 0x7778;

eng::Color4B opaque(eng::Color3B c) { return {c.r, c.g, c.b, 255}; }
}  // namespace

void showMirror(eng::TextField& field, eng::Text& label, const Mirror& mirror) {
    if (field.getString().empty()) {
        label.setString(mirror.hint ? *mirror.hint : field.getPlaceHolder());
        eng::Color4B c = field.getPlaceHolderColor();
        // Alpha is set to 255 on both ways, so a see-through placeholder colour still gives a
        // fully visible label.
        label.setTextColor(mirror.hintColor ? opaque(*mirror.hintColor) : eng::Color4B{c.r, c.g, c.b, 255});
    } else {
        label.setString(field.getString());
        label.setTextColor(opaque(mirror.typed));
    }
}

void bindMirror(eng::TextField* field, eng::Text* label, const Mirror& mirror, bool atStart) {
    if (!field || !label) return;
    // The field keeps taking the typing; only its label is seen.
    field->setOpacity(0);
    // The listener is kept by the field, which may outlive the label, so the label is held weakly.
    // The mirror is copied into the listener, and the caller's own may go.
    std::weak_ptr<eng::Node> weakLabel = label->weak_from_this();
    field->addTextFieldEventListener([weakLabel, mirror](eng::TextField* sender, eng::TextField::EventType type) {
        if (type != eng::TextField::EventType::INSERT_TEXT && type != eng::TextField::EventType::DELETE_BACKWARD)
            return;
        auto l = std::static_pointer_cast<eng::Text>(weakLabel.lock());
        if (l && sender) showMirror(*sender, *l, mirror);
    });
    if (atStart) showMirror(*field, *label, mirror);
}

// The limit itself still counts and the direction does not matter: with maxShift 10, a start at
// 300 and an end at 310 or 290 is a tap, an end at 311 is not.
bool isListTap(float startY, float endY, float maxShift) { return std::fabs(endY - startY) <= maxShift; }

void bindListTap(eng::Node* button, float maxShift, std::function<void()> onTap) {
    if (!button) return;
    if (auto* w = dynamic_cast<eng::Widget*>(button)) w->setSwallowTouches(false);
    // Shared, because the start value has to last from the began call to the ended call, and
    // copies of the callback must see the same one.
    auto startY = std::make_shared<float>(0.0f);
    // A strong pointer inside the button's own callback would keep the button alive for good.
    std::weak_ptr<eng::Node> weak = button->weak_from_this();
    mvc::connectTouch(*button, [weak, startY, maxShift, onTap = std::move(onTap)](eng::Node*, int type) {
        auto self = weak.lock();
        if (!self) return;
        // This is the button's place and not the finger's: when the list scrolls, the button moves
        // with it, and that shift is what gets measured.
        const float y = self->convertToWorldSpaceAR({0, 0}).y;
        if (type == kBegan) *startY = y;
        else if (type == kEnded && isListTap(*startY, y, maxShift) && onTap) onTap();
    });
}

void showHead(eng::Node* holder, const std::string& url) {
    if (!holder) return;
    const eng::Size size = holder->getContentSize();
    Utils::displayUtils::showWebImage(holder, url, {size.width / 2, size.height / 2}, size.width, size.height);
}

void copyText(const std::string& text) {
    UtilsCall::Instance().systemCopy(text);
    UiManager::Instance().showMsgTips("复制成功");
}

void copyThenOpenWechat(eng::Node* holder, const std::string& text) {
    // Comes before the holder test, so without a holder the text is still copied and only the
    // opening of WeChat is left out.
    copyText(text);
    if (!holder) return;
    // Has to come before the new action runs, as both carry the same tag. Copies at 0 s and 0.6 s
    // thus open WeChat once, at 1.6 s.
    holder->stopAllActionsByTag(kOpenWechatTag);
    auto open = eng::Sequence::create(eng::DelayTime::create(OPEN_WECHAT_DELAY),
                                      eng::CallFunc::create([] { UtilsCall::Instance().openWchat(); }));
    open->setTag(kOpenWechatTag);
    holder->runAction(open);
}

void fetchTexts(UIBase& window, const std::string& urlKey, const std::string& first, const std::string& second,
                std::function<void(const std::string& first, const std::string& second)> onTexts) {
    auto url = hallhttp::endpoint(urlKey);
    // Without an address nothing is sent and neither callback runs.
    if (!url) return;
    auto failed = [] { UiManager::Instance().showMsgTips("获取信息失败!"); };
    window.sendGetHttp(
        *url,
        [first, second, failed, onTexts = std::move(onTexts)](const std::string& body) {
            // A reply that arrives but does not yield both texts is treated like a failed request.
            auto texts = hallhttp::textsOfOk(body, first, second);
            if (!texts) failed();
            else if (onTexts) onTexts(texts->first, texts->second);
        },
        [failed](const eng::HttpResponse&) { failed(); });
}

}  // namespace hallui
