/*
 * Shows one long text from a file in a scroll area. The window's parameter picks both the title
 * image and the file; agreementText reads the text, and setNoticeMsg lays it out with the
 * measurements from placeInArea. File access comes in as a function, so the choice of text does
 * not depend on the engine's file system.
 */
#include "client/hall/layer/ClauseOrPrivacyLayer.h"

#include "client/hall/layer/NoticeLayer.h"
#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/ValueReader.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

HALL_REGISTER_VIEW(ClauseOrPrivacyLayer);

namespace clause {

std::optional<std::string> contentFile(const eng::Value& param) {
    auto n = values::asInteger(param);
    // Parameter 2 gives "platfrom/content2.txt"; a parameter that is no whole number yields no
    // path, and agreementText then goes straight to the fallback.
    if (!n) return std::nullopt;
    return "platfrom/content" + std::to_string(*n) + ".txt";
}

std::string agreementText(const eng::Value& param, const ReadFile& read) {
    if (auto file = contentFile(param)) {
        if (auto text = read(*file); text && !text->empty()) return *text;
    }
    return read(FALLBACK_FILE).value_or("");
}

std::string titleFrame(const eng::Value& param) {
    return values::asInteger(param) == 1 ? "common/image/other/img_code_title_1.png"
                                         : "common/image/other/img_code_title_2.png";
}

Placement placeInArea(float textH, eng::Size area) {
    Placement p;
    // With a text of 300 in an area 500 high, the label's top is at 300, which leaves a gap of 200
    // above it. Moving the area up by 200 closes that gap. A text of 800 gives an inner height of
    // 800 and no move.
    p.labelTop = textH;
    if (textH < area.height) {
        p.moveUp = area.height - textH;
        p.scrolls = false;
        p.inner = area;
    } else {
        p.inner = {area.width, textH};
    }
    return p;
}

}  // namespace clause

void ClauseOrPrivacyLayer::initUi(const eng::Value& info) {
    _releaseTable = {{"image", "common/image/big/prite_alert_bg_small.png", "", ""},
                     {"plist", "hall/plist/notice.png", "hall/plist/notice.plist", ""}};
    _n.img_title = bind<eng::ImageView>(_panel_content, "img_title");
    _n.scroll_notice = bind<eng::ScrollView>(_panel_content, "scroll_notice");
    if (_n.img_title) _n.img_title->loadTexture(clause::titleFrame(info), eng::ImageView::TextureResType::PLIST);
    const auto& files = eng::FileUtils::instance();
    setNoticeMsg(clause::agreementText(info, [&files](std::string_view path) { return files.readText(path); }));
}

void ClauseOrPrivacyLayer::setNoticeMsg(const std::string& text) {
    eng::ScrollView* area = _n.scroll_notice;
    if (!area) return;
    area->setScrollBarEnabled(false);
    const eng::Size size = area->getContentSize();
    auto label = notice::createTxt({.msg = notice::lineBreaks(text), .scrollW = size.width});
    // The label must exist first, because its height is known only after the text has been wrapped
    // to the area's width.
    const auto place = clause::placeInArea(label->getContentSize().height, size);
    area->addChild(label, 0, notice::LABEL_TAG);
    label->setPosition(0, place.labelTop);
    area->setInnerContainerSize(place.inner);
    if (!place.scrolls) {
        area->setPositionY(area->getPositionY() + place.moveUp);
        area->setTouchEnabled(false);
    }
    // Comes last, since the top position depends on the inner size set above.
    area->jumpToTop();
}
