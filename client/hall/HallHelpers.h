#pragma once
// What the hall's windows share beside the web server's replies (HallHttp): the login token some
// requests carry, the wall clock, the balance push, the radio groups of their tabs and the
// slide of the full-screen windows.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/app/models/UserEntity.h"
#include "client/common/control/RadioButtonCtrl.h"
#include "engine/platform/Value.h"

namespace eng {
class Node;
class Widget;
}  // namespace eng

namespace hall {

// `pwd` of the cached login "strLogin": the login token some requests carry; "" without one.
std::string loginToken();
// Seconds since the epoch: UiManager's wall clock when one is set (tests), else the system's.
std::int64_t nowSeconds();

// A started radio group over the boxes; onChosen gets each box the player or the window chose.
std::shared_ptr<RadioButtonCtrl> radioGroup(RadioButtonCtrl::BtnTable boxes, CtrlInstance owner,
                                            std::function<void(eng::Widget* box)> onChosen);

// A tab's two looks: its child named `on` shows while the tab is chosen, `off` otherwise; either
// may be absent.
void showTabLook(eng::Node* tab, bool chosen, std::string_view on, std::string_view off);

// Each {type, count} of counts whose type is the gold, room-card, score or prize-card prop id
// sets that balance of the player; other types are ignored.
void applyPropCounts(UserEntity& user, const eng::Value& counts);
// A ResNotifySelfDataChange body applied to the own player; false when it does not decode.
bool applySelfDataChange(std::string_view body);

// The entry of the full-screen hall windows: the mask fades in while the panel slides in from
// the right edge (x 1136 to 0) and fades in; then done.
void slideIn(eng::Node* mask, eng::Node* panel, float seconds, std::function<void()> done = {});
// The reverse, then done.
void slideOut(eng::Node* mask, eng::Node* panel, float seconds, std::function<void()> done = {});

}  // namespace hall
