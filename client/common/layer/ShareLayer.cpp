/*
 * Shares a link or a picture of the screen through native calls, with the target chosen by the
 * clicked button. initUi turns the parameter into a share record once, and later clicks read that
 * record. A link goes out at once, while a screenshot is only requested here and sent from the
 * capture's completion. Either way the panel removes itself right after a share click.
 * showShareBtn works on the nodes bound in initUi, so it has to be called after it.
 */
#include "client/common/layer/ShareLayer.h"

#include "client/app/manager/UiManager.h"
#include "client/app/models/UtilsCall.h"
#include "client/app/models/gameConfig.h"
#include "client/base/WeakCall.h"
#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/ValueReader.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

HALL_REGISTER_VIEW(ShareLayer);

namespace sharelayer {

// An empty or missing path falls back to defaultUrl: {type: 1, title: "A"} gives a link share to
// defaultUrl titled "A" with the other texts empty.
ShareInfo readShareInfo(const eng::Value& info, const std::string& defaultUrl) {
    using values::asText, values::field;
    ShareInfo s;
    s.link = values::asInteger(field(info, "type")) == 1;
    s.path = asText(field(info, "path"), "");
    if (s.path.empty()) s.path = defaultUrl;
    s.title = asText(field(info, "title"), "");
    s.description = asText(field(info, "description"), "");
    s.fz_str = asText(field(info, "fz_str"), "");
    return s;
}

// Positions are centred on 568: two buttons stand 120 to either side, three are 170 apart. A count
// outside one to three gives an empty list, which showShareBtn takes as no buttons to show.
std::vector<float> buttonXs(std::size_t count) {
    if (count == 2) return {448, 688};
    if (count == 3) return {398, 568, 738};
    if (count == 1) return {568};
    return {};
}

}  // namespace sharelayer

void ShareLayer::initUi(const eng::Value& info) {
    eng::Node* root = getResourceNode();
    _n.panel = bind<eng::Widget>(root, "panel");
    _n.btn_close = bind<eng::Button>(root, "btn_close");
    _n.btn_wx = bind<eng::Button>(root, "btn_wx");
    _n.text_wx = bind<eng::Text>(root, "text_wx");
    _n.btn_wxp = bind<eng::Button>(root, "btn_wxp");
    _n.text_wxp = bind<eng::Text>(root, "text_wxp");
    _n.btn_xl = bind<eng::Button>(root, "btn_xl");
    _n.text_xl = bind<eng::Text>(root, "text_xl");
    _n.btn_fz = bind<eng::Button>(root, "btn_fz");

    const auto& table = gameConfig::gameConfig().share;
    auto url = table.find("shareUrl");
    _share = sharelayer::readShareInfo(info, url != table.end() ? url->second : std::string());

    auto close = [](ShareLayer& self) { self.removeFromParent(); };
    bindClick(_n.panel, close);
    bindClick(_n.btn_close, close);
    bindClick(_n.btn_wx, [](ShareLayer& self) { self.shareTo(sharelayer::SCENE_WX_FRIEND); });
    bindClick(_n.btn_wxp, [](ShareLayer& self) { self.shareTo(sharelayer::SCENE_WX_TIMELINE); });
    bindClick(_n.btn_xl, [](ShareLayer& self) { self.shareTo(sharelayer::SCENE_XL); });
    bindClick(_n.btn_fz, [](ShareLayer& self) {
        UtilsCall::Instance().systemCopy(self._share.fz_str);
        UiManager::Instance().showMsgTips("复制成功");
    });
}

void ShareLayer::bindClick(eng::Widget* widget, void (*action)(ShareLayer& self)) {
    // Plain clicks: these buttons make no click sound.
    if (widget) widget->addClickEventListener(weakCall(this, action));
}

void ShareLayer::shareTo(int scene) {
    // Removal from the parent may drop the last reference to the layer, so this one keeps it alive
    // until the function returns.
    auto keep = shared_from_this();
    const bool xl = scene == sharelayer::SCENE_XL;
    if (_share.link) {
        if (xl) UtilsCall::Instance().xchatShearLink(_share.path, _share.title, _share.description, "1", "1");
        else UtilsCall::Instance().shearLink(_share.path, _share.title, _share.description, scene);
    } else {
        // If the capture cannot be asked for, this only logs, and the panel still goes below.
        shareScene(scene);
    }
    removeFromParent();
}

void ShareLayer::shareScene(int scene) {
    // Taken at the end of the frame, after the panel has gone, so the picture shows the
    // screen behind it; the share leaves from the capture's completion, which needs no layer.
    eng::Renderer* renderer = eng::Director::instance().getRenderer();
    const std::string folder = eng::FileUtils::instance().writablePath();
    if (!renderer || folder.empty()) {
        eng::log::warn("share: nothing to capture with or nowhere to save, nothing shared");
        return;
    }
    renderer->captureScreen(folder + "share.png", [scene](bool ok, const std::string& path) {
        if (!ok) {
            eng::log::warn("share: the screen capture failed, nothing shared");
            return;
        }
        eng::log::info(path);
        if (scene == sharelayer::SCENE_XL) UtilsCall::Instance().xchatShareScene(path);
        else UtilsCall::Instance().shareScene(path, "", "", scene);
    });
}

// The count of names picks the positions: {"wx", "xl"} puts wx at 448 and xl at 688. An unknown
// name still uses up its slot, a repeated one moves its button to the later slot, and with four or
// more names all three pairs stay hidden.
void ShareLayer::showShareBtn(const std::vector<std::string>& names) {
    struct Pair {
        const char* name;
        eng::Button* btn;
        eng::Text* label;
    };
    const Pair pairs[] = {
        {"wx", _n.btn_wx, _n.text_wx}, {"wxp", _n.btn_wxp, _n.text_wxp}, {"xl", _n.btn_xl, _n.text_xl}};
    // The pairs are hidden first, so a second call with a shorter list leaves no button over from
    // the first.
    for (const auto& p : pairs) {
        if (p.btn) p.btn->setVisible(false);
        if (p.label) p.label->setVisible(false);
    }
    auto xs = sharelayer::buttonXs(names.size());
    for (std::size_t i = 0; i < names.size() && i < xs.size(); ++i) {
        for (const auto& p : pairs) {
            if (names[i] != p.name) continue;
            if (p.btn) {
                p.btn->setVisible(true);
                p.btn->setPositionX(xs[i]);
            }
            if (p.label) {
                p.label->setVisible(true);
                p.label->setPositionX(xs[i]);
            }
        }
    }
}
