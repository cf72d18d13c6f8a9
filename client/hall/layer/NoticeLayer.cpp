/*
 * Shows one block of text in a scroll area and replaces it when a newer one arrives. initUi takes
 * the text handed in or requests it, and enterActFinish requests it again; all these paths end in
 * setNoticeMsg, which measures, places and scrolls the label. The helpers in the namespace build
 * the address, read the reply and compute the layout without touching the window.
 */
#include "client/hall/layer/NoticeLayer.h"

#include <algorithm>

#include "client/app/manager/UiManager.h"
#include "client/base/WeakCall.h"
#include "client/hall/HallHttp.h"
#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/ValueReader.h"
#include "engine/platform/Json.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

HALL_REGISTER_VIEW(NoticeLayer);

namespace notice {

// Copies the stretch before each marker, adds a break and resumes behind the marker: "a</n>b"
// gives "a", a line break, "b". Two markers in a row give two breaks, and text without a marker is
// copied whole. The output is never longer than the input, so one reserve is enough.
std::string lineBreaks(std::string_view text) {
    constexpr std::string_view marker = "</n>";
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, from)) {
        out.append(text.substr(from, at - from)).push_back('\n');
        from = at + marker.size();
    }
    return out.append(text.substr(from));
}

std::shared_ptr<eng::Text> createTxt(const TxtOptions& o) {
    auto label = eng::Text::create(o.msg, std::string(FONT), o.size);
    label->setTextColor({o.color.r, o.color.g, o.color.b, 255});
    label->setTextHorizontalAlignment(eng::TextHAlignment::Left);
    // A height of 0 lets the label grow with its wrapped text; placeInScroll depends on that
    // measured height.
    label->setTextAreaSize({o.scrollW, 0});
    label->setAnchorPoint({0, 1});
    return label;
}

// In an area 400 high, a text of 200 gets its top edge at 400 and so starts at the top of the
// view, while a text of 900 gets 900 and scrolls.
Placement placeInScroll(float textH, eng::Size area) { return {std::max(textH, area.height), {area.width, textH}}; }

std::optional<std::string> noticeText(const eng::Value& reply) {
    if (!hallhttp::codeOk(reply)) return std::nullopt;
    return values::asText(values::field(values::field(reply, "platNotice"), "msg"));
}

std::optional<std::string> noticeUrl() {
    auto url = hallhttp::endpoint("url_getNoticeMsg");
    if (!url) return std::nullopt;
    return *url + "?type=2";
}

}  // namespace notice

void NoticeLayer::getWindowHttpData(UIBase* caller, const SendFn& send, std::function<void(const eng::Value&)> done) {
    auto url = notice::noticeUrl();
    // Without an address nothing is sent and done is never called.
    if (!url) return;
    hallhttp::prefetch(caller, send, *url, hallhttp::Refusal::Silent,
                       [done = std::move(done)](const eng::Value& reply) {
                           if (auto text = notice::noticeText(reply); text && done) done(*text);
                       });
}

// Kept apart from initUi so that a derived window can bind the area without loading the notice. If
// the area is not found, setNoticeMsg does nothing.
void NoticeLayer::bindNoticeArea() {
    _area = bind<eng::ScrollView>(_panel_content, "scroll_notice");
    if (_area) _area->setScrollBarEnabled(false);
}

void NoticeLayer::initUi(const eng::Value& info) {
    _releaseTable = {{"image", "common/big/img_window_bg_t2.png", "", ""},
                     {"plist", "hall/plist/notice.png", "hall/plist/notice.plist", ""}};
    bindNoticeArea();
    if (auto text = values::asText(values::field(info, "httpData"))) setNoticeMsg(*text);
    else
        getWindowHttpData(this, getSendFn(), weakCall(this, [](NoticeLayer& self, const eng::Value& text) {
                              self.setNoticeMsg(values::asText(text, ""));
                          }));
}

void NoticeLayer::setNoticeMsg(const std::string& text) {
    if (!_area) return;
    const eng::Size area = _area->getContentSize();
    auto label = notice::createTxt({.msg = notice::lineBreaks(text), .scrollW = area.width});
    // The old label goes before the new one is added under the same tag; otherwise both texts
    // would overlap.
    _area->removeChildByTag(notice::LABEL_TAG);
    const auto place = notice::placeInScroll(label->getContentSize().height, area);
    _area->addChild(label, 0, notice::LABEL_TAG);
    label->setPosition(0, place.labelTop);
    _area->setInnerContainerSize(place.inner);
    // Jumping comes last because the top position depends on the inner size set just before.
    _area->jumpToTop();
}

void NoticeLayer::enterActFinish() {
    auto url = notice::noticeUrl();
    if (!url) return;
    sendGetHttp(*url, weakCall(this, &NoticeLayer::onRefresh), [](const eng::HttpResponse&) {
        UiManager::Instance().showMsgTips(std::string(hallhttp::SERVER_FAILED));
    });
}

// An empty body toasts, while a body that does not parse or carries no notice text is dropped
// silently. In all these cases the text already on screen stays.
void NoticeLayer::onRefresh(const std::string& body) {
    if (body.empty()) {
        UiManager::Instance().showMsgTips(std::string(hallhttp::EMPTY_REPLY));
        return;
    }
    auto reply = eng::json::parse(body);
    if (!reply) return;
    if (auto text = notice::noticeText(*reply)) setNoticeMsg(*text);
}
