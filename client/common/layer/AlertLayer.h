#pragma once
// Module "common/layer/AlertLayer": the confirm dialog of showAlert, a message and one or two
// buttons, each running its command (an event name, a function, or nothing) before it closes.
#include <cstdint>
#include <optional>

#include "client/app/manager/UiManager.h"
#include "client/base/layer/AlertBaseLayer.h"
#include "engine/math/Geometry.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

namespace alert {

// A command as the parameter carries it: a text is an event name, anything else is none.
AlertCommand commandFromValue(const eng::Value& v);
// A text is sent as an application event with userData, a function is called with it.
void runCommand(const AlertCommand& command, const eng::Value& userData);

struct ButtonPlaces {
    eng::Vec2 yes;
    eng::Vec2 no;
    bool noVisible = true;
};
// Where the buttons stand for a show type, from where the layout puts them.
ButtonPlaces placeButtons(std::int64_t showType, eng::Vec2 yes, eng::Vec2 no, float panelWidth);

}  // namespace alert

class AlertLayer final : public AlertBaseLayer, public AlertCommandTarget {
    HALL_VIEW(AlertLayer, "common/layer/AlertLayer")
public:
    struct showType {
        static constexpr int YES_NO = 1;
        static constexpr int NO_YES = 2;
        static constexpr int YES = 3;
    };

    void initUi(const eng::Value& info) override;
    void doEnter() override;
    void setAlertCommands(AlertCommand yes, AlertCommand no, AlertCommand close) override;

    void onYes();
    void onNo();
    void onClose();

private:
    void runOnce(const AlertCommand& command);

    struct {
        eng::Button* btn_yes = nullptr;
        eng::Button* btn_no = nullptr;
        eng::Button* btn_close = nullptr;
        eng::Text* txt_msg = nullptr;
    } _n;
    AlertCommand _cmdYes, _cmdNo, _cmdClose;
    eng::Value _userData;
    bool _answered = false;
};
