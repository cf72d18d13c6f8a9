/*
 * Shows a message and runs at most one command for the answer. initUi takes the text, commands and
 * button layout from the parameter, and setAlertCommands can replace the commands afterwards,
 * which is how functions get in. The three button handlers meet in runOnce, which locks the
 * dialog, runs the command with the user data and closes.
 */
#include "client/common/layer/AlertLayer.h"

#include "client/base/WeakCall.h"
#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/Utils.h"
#include "client/rcs/ValueReader.h"
#include "engine/ui/Button.h"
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
        // A function command may hold no target, and calling an empty std::function throws.
        if (*fn) (*fn)(userData);
    }
}

// With yes at x 100, no at x 300 and a panel 400 wide, NO_YES swaps them to 300 and 100, while YES
// puts yes at 200, keeps its height and hides no. An unknown type leaves the layout as it is.
ButtonPlaces placeButtons(std::int64_t showType, eng::Vec2 yes, eng::Vec2 no, float panelWidth) {
    if (showType == AlertLayer::showType::NO_YES) return {no, yes, true};
    if (showType == AlertLayer::showType::YES) return {{panelWidth / 2, yes.y}, no, false};
    return {yes, no, true};
}

}  // namespace alert

void AlertLayer::initUi(const eng::Value& info) {
    using values::field;
    _releaseTable.push_back({"image", "common/big/img_window_bg_t2.png", "", ""});
    eng::Node* panel = _panel_content;
    _n.btn_yes = bind<eng::Button>(panel, "btn_yes");
    _n.btn_no = bind<eng::Button>(panel, "btn_no");
    _n.btn_close = bind<eng::Button>(panel, "btn_close");
    _n.txt_msg = bind<eng::Text>(panel, "txt_msg");

    addBtnEvt(_n.btn_yes, weakCall(this, &AlertLayer::onYes));
    addBtnEvt(_n.btn_no, weakCall(this, &AlertLayer::onNo));
    addBtnEvt(_n.btn_close, weakCall(this, &AlertLayer::onClose));

    // A table parameter carries the message and the commands; anything else is the message.
    const bool table = info.is_object();
    if (_n.txt_msg) _n.txt_msg->setString(values::asText(table ? field(info, "msg") : info, ""));
    // Without a table the commands stay empty, so a button merely closes the dialog unless
    // setAlertCommands is called.
    if (table) {
        _cmdYes = alert::commandFromValue(field(info, "cmdYes"));
        _cmdNo = alert::commandFromValue(field(info, "cmdNo"));
        _cmdClose = alert::commandFromValue(field(info, "cmdClose"));
        _userData = field(info, "userData");
    }
    const std::int64_t type = values::asInteger(field(info, "showType"), showType::YES_NO);
    // Placing needs both positions, so with either button absent the layout is left untouched.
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
    if (_n.btn_close) addBtnEvt(_n.btn_close, weakCall(this, &AlertLayer::onClose));
}

void AlertLayer::setAlertCommands(AlertCommand yes, AlertCommand no, AlertCommand close) {
    // All three are replaced together; an empty one clears what the parameter had set.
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
    // Set before the command runs, so a press that arrives from inside it is ignored as well.
    _answered = true;
    // The command may drop the last outside reference to this dialog, and close() below still
    // needs the object.
    auto keep = shared_from_this();
    AlertCommand cmd = command;  // the command may open another alert or replace this one's commands
    alert::runCommand(cmd, _userData);
    close();
}
