#include "client/common/layer/ShareLayer.h"

#include "client/app/manager/UiManager.h"
#include "client/app/models/UtilsCall.h"
#include "client/app/models/gameConfig.h"
#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/displayUtils.h"
#include "engine/core/Log.h"
#include "engine/ui/Widget.h"

HALL_REGISTER_VIEW(ShareLayer);

namespace sharelayer {
namespace {
std::string textField(const eng::Value& info, const char* key) {
    if (!info.is_object() || !info.contains(key) || info[key].is_null()) return {};
    const auto& v = info[key];
    return v.is_string() ? v.get<std::string>() : v.dump();
}
}  // namespace

ShareInfo readShareInfo(const eng::Value& info, const std::string& defaultUrl) {
    ShareInfo s;
    if (info.is_object() && info.contains("type")) {
        const auto& t = info["type"];
        s.link = (t.is_number() && t.get<double>() == 1) || (t.is_string() && t.get<std::string>() == "1");
    }
    s.path = textField(info, "path");
    if (s.path.empty()) s.path = defaultUrl;
    s.title = textField(info, "title");
    s.description = textField(info, "description");
    s.fz_str = textField(info, "fz_str");
    return s;
}

std::vector<float> buttonXs(std::size_t count) {
    if (count == 2) return {448, 688};
    if (count == 3) return {398, 568, 738};
    if (count == 1) return {568};
    return {};
}

}  // namespace sharelayer

void ShareLayer::initUi(const eng::Value& info) {
    eng::Node* root = getResourceNode();
    auto find = [&](const char* name) {
        eng::Node* n = root ? root->findDescendantByName(name) : nullptr;
        if (!n) eng::log::error("common/layer/ShareLayer: no child " + std::string(name));
        return n;
    };
    _n.panel = find("panel");
    _n.btn_close = find("btn_close");
    _n.btn_wx = find("btn_wx");
    _n.text_wx = find("text_wx");
    _n.btn_wxp = find("btn_wxp");
    _n.text_wxp = find("text_wxp");
    _n.btn_xl = find("btn_xl");
    _n.text_xl = find("text_xl");
    _n.btn_fz = find("btn_fz");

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

void ShareLayer::bindClick(eng::Node* node, void (*action)(ShareLayer& self)) {
    auto* widget = dynamic_cast<eng::Widget*>(node);
    if (!widget) return;
    std::weak_ptr<eng::Node> weak = weak_from_this();
    // Plain clicks: these buttons make no click sound.
    widget->addClickEventListener([weak, action](eng::Widget*) {
        if (auto self = std::static_pointer_cast<ShareLayer>(weak.lock())) action(*self);
    });
}

void ShareLayer::shareTo(int scene) {
    auto keep = shared_from_this();
    const bool xl = scene == sharelayer::SCENE_XL;
    if (_share.link) {
        if (xl) UtilsCall::Instance().xchatShearLink(_share.path, _share.title, _share.description, "1", "1");
        else UtilsCall::Instance().shearLink(_share.path, _share.title, _share.description, scene);
    } else {
        shareScene(scene);
    }
    removeFromParent();
}

void ShareLayer::shareScene(int scene) {
    auto shot = Utils::displayUtils::shareScene();
    if (!shot.ok) {
        eng::log::warn("share: the screen capture failed, nothing shared");
        return;
    }
    if (scene == sharelayer::SCENE_XL) UtilsCall::Instance().xchatShareScene(shot.path);
    else UtilsCall::Instance().shareScene(shot.path, "", "", scene);
}

void ShareLayer::showShareBtn(const std::vector<std::string>& names) {
    struct Pair {
        const char* name;
        eng::Node* btn;
        eng::Node* label;
    };
    const Pair pairs[] = {
        {"wx", _n.btn_wx, _n.text_wx}, {"wxp", _n.btn_wxp, _n.text_wxp}, {"xl", _n.btn_xl, _n.text_xl}};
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
