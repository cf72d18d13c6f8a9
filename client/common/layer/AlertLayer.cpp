#include "client/common/layer/AlertLayer.h"

#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/Utils.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"

HALL_REGISTER_VIEW(AlertLayer);

namespace alert {

AlertCommand commandFromValue(const eng::Value& v) {
    if (v.is_string()) return v.get<std::string>();
    return {};
}

void runCommand(const AlertCommand& command, const eng::Value& userData) {
    if (const auto* name = std::get_if<std::string>(&command)) {
        Utils::utils::sendCustomEvt(*name, userData);
    } else if (const auto* fn = std::get_if<std::function<void(const eng::Value&)>>(&command)) {
        if (*fn) (*fn)(userData);
    }
}

ButtonPlaces placeButtons(int showType, eng::Vec2 yes, eng::Vec2 no, float panelWidth) {
    if (showType == AlertLayer::showType::NO_YES) return {no, yes, true};
    if (showType == AlertLayer::showType::YES) return {{panelWidth / 2, yes.y}, no, false};
    return {yes, no, true};
}

}  // namespace alert

void AlertLayer::initUi(const eng::Value& info) {
    _releaseTable.push_back({"image", "common/big/img_window_bg_t2.png", "", ""});
    eng::Node* panel = _panel_content;
    auto child = [&](const char* name) {
        eng::Node* n = panel ? panel->getChildByName(name) : nullptr;
        if (!n) eng::log::error("common/layer/AlertLayer: no child " + std::string(name));
        return n;
    };
    _n.btn_yes = child("btn_yes");
    _n.btn_no = child("btn_no");
    _n.btn_close = child("btn_close");
    _n.txt_msg = child("txt_msg");

    std::weak_ptr<eng::Node> weak = weak_from_this();
    auto bind = [&](eng::Node* btn, void (AlertLayer::*method)()) {
        addBtnEvt(btn, [weak, method](const eng::Value&) {
            if (auto self = std::static_pointer_cast<AlertLayer>(weak.lock())) ((*self).*method)();
        });
    };
    bind(_n.btn_yes, &AlertLayer::onYes);
    bind(_n.btn_no, &AlertLayer::onNo);
    bind(_n.btn_close, &AlertLayer::onClose);

    const bool table = info.is_object();
    if (auto* text = dynamic_cast<eng::Text*>(_n.txt_msg)) {
        const eng::Value msg = table ? info.value("msg", eng::Value()) : info;
        text->setString(msg.is_string() ? msg.get<std::string>() : msg.is_null() ? std::string() : msg.dump());
    }
    if (table) {
        _cmdYes = alert::commandFromValue(info.value("cmdYes", eng::Value()));
        _cmdNo = alert::commandFromValue(info.value("cmdNo", eng::Value()));
        _cmdClose = alert::commandFromValue(info.value("cmdClose", eng::Value()));
        _userData = info.value("userData", eng::Value());
    }
    int type = showType::YES_NO;
    if (table && info.contains("showType") && info["showType"].is_number()) type = info["showType"].get<int>();
    if (_n.btn_yes && _n.btn_no) {
        float width = panel ? panel->getContentSize().width : 0;
        auto places = alert::placeButtons(type, _n.btn_yes->getPosition(), _n.btn_no->getPosition(), width);
        _n.btn_yes->setPosition(places.yes);
        _n.btn_no->setPosition(places.no);
        _n.btn_no->setVisible(places.noVisible);
    }
}

void AlertLayer::doEnter() {
    // The base has just bound the close button to its plain close; the close command needs it.
    if (!_n.btn_close) return;
    std::weak_ptr<eng::Node> weak = weak_from_this();
    addBtnEvt(_n.btn_close, [weak](const eng::Value&) {
        if (auto self = std::static_pointer_cast<AlertLayer>(weak.lock())) self->onClose();
    });
}

void AlertLayer::setAlertCommands(AlertCommand yes, AlertCommand no, AlertCommand close) {
    _cmdYes = std::move(yes);
    _cmdNo = std::move(no);
    _cmdClose = std::move(close);
}

void AlertLayer::onYes() { runOnce(_cmdYes); }
void AlertLayer::onNo() { runOnce(_cmdNo); }
void AlertLayer::onClose() { runOnce(_cmdClose); }

void AlertLayer::runOnce(const AlertCommand& command) {
    // The dialog stays on screen for a frame while it closes; a second press runs nothing.
    if (_answered) return;
    _answered = true;
    auto keep = shared_from_this();
    AlertCommand cmd = command;  // the command may open another alert or replace this one's commands
    alert::runCommand(cmd, _userData);
    close();
}
