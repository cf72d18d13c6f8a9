#pragma once
// What the hall's windows share: the own player's id and login token as their requests carry
// them, the balance push, the wall clock and the texts of failed replies.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/app/models/UserEntity.h"
#include "client/app/models/gameConfig.h"
#include "client/base/HttpSend.h"
#include "client/common/control/RadioButtonCtrl.h"
#include "engine/platform/Value.h"

namespace eng {
class Node;
class Widget;
}  // namespace eng

namespace hall {

// A reply of the hall web server that is no JSON at all, where the window has no failure text.
inline constexpr std::string_view BAD_REPLY = "数据异常";
// The toast of a failed pre-fetch of every hall window.
inline constexpr std::string_view PREFETCH_FAILED = "获取用户数据地址失败!";

// The own uid as a query value ("" before login).
std::string ownUid();
// `pwd` of the cached login "strLogin": the login token some requests carry; "" without one.
std::string loginToken();
// Seconds since the epoch: UiManager's wall clock when one is set (tests), else the system's.
std::int64_t nowSeconds();

// A value of an address table; "" when the key is missing.
std::string urlOf(const gameConfig::TextTable& table, const std::string& key);

// A reply body as a JSON table or list; none for anything else (an empty or broken body).
std::optional<eng::Value> decodeReply(std::string_view body);
// The reply's `msg` as a toast; the fallback when it carries none.
std::string replyMsg(const eng::Value& reply, std::string_view fallback);
// A reply whose success field (`code` or `status`, by endpoint family) is 200; otherwise the
// toast it leads to: its `msg`, or failText (also for a body that is no JSON).
struct Checked {
    std::optional<eng::Value> reply;
    std::string toast;
};
Checked checkReply(std::string_view body, std::string_view successField, std::string_view failText);

// The pre-fetch of several addresses at once behind the wait spinner: once all have answered,
// done(URL -> reply) when accepted takes the replies, else the toast of a failed pre-fetch.
void prefetchAll(std::vector<std::string> urls, UIBase* caller, const SendFn& send,
                 std::function<bool(const eng::Value& results)> accepted, std::function<void(const eng::Value&)> done);

// A started radio group over the boxes; onChosen gets each box the player or the window chose.
std::shared_ptr<RadioButtonCtrl> radioGroup(RadioButtonCtrl::BtnTable boxes, CtrlInstance owner,
                                            std::function<void(eng::Widget* box)> onChosen);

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
