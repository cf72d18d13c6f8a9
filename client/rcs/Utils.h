#pragma once
// The client's utility library: Utils::utils (HTTP senders, the one event sender,
// button binding, resource release, small geometric and text helpers) and
// Utils::dataUtils (text cutting, number and time formats).
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/base/HttpLimits.h"
#include "client/base/HttpSend.h"
#include "client/packages/mvc/ResEntry.h"
#include "client/rcs/CustomEvt.h"
#include "client/rcs/DataUtils.h"
#include "engine/math/Geometry.h"
#include "engine/platform/Value.h"

class TextTFieldoEditBox;

namespace eng {
struct Image;
class TextField;
class EventCustom;
class Node;
}  // namespace eng

namespace Utils::utils {

// HTTP -----------------------------------------------------------------------------------
// GET; ok(body) for status 200..206, fail(request) for anything else (both optional, at most
// one runs, even after the asking window has gone: windows use their own senders). A body
// longer than maxBodyBytes is a failed request.
void sendHpptRequest(const std::string& url, HttpOkFn ok = {}, HttpFailFn fail = {},
                     std::size_t maxBodyBytes = httpLimits::JSON_REPLY);
// POST of body; ok(reply) for 200..206, fail() otherwise.
void sendHpptPostRequest(const std::string& url, HttpOkFn ok, std::function<void()> fail, const std::string& body);
// GET through sendFn(caller, ...) when given, else sendHpptRequest. A JSON reply whose
// `success` is true (values::asBool) goes to ok; otherwise, with showError, its `msg` (when it
// reads as a text) is a toast. A body that is not JSON counts as a failed reply.
void sendHpptRequestEx(const std::string& url, std::function<void(const eng::Value& reply)> ok, HttpFailFn fail,
                       bool showError, const SendFn& sendFn = {}, UIBase* caller = nullptr);

// Events -------------------------------------------------------------------------------
// Dispatches a "CUSTOM" event with _cmd = cmd and _usedata = data at once: every
// listener has run when this returns (views on the running scene first, then the hub).
void sendCustomEvt(const Command& cmd, EventData data = {});
// The payload of a "CUSTOM" engine event; null for any other event.
const CustomEvt* customEvtOf(const eng::EventCustom* event);

// Widgets ----------------------------------------------------------------------------------
// Binds the button's one touch listener (a second binding replaces the first): on release,
// soundPath (or the click sound), then callback(userData); with pressScale the button grows
// to 1.05 while pressed. A cancelled touch does nothing. Returns the button.
eng::Node* addBtnEvt(eng::Node* button, std::function<void(const eng::Value& userData)> callback,
                     const eng::Value& userData = {}, const std::string& soundPath = {}, bool pressScale = false);
// A click that survives small jitter: cancelled once the widget itself moved more than 10
// points in x or y since the touch began (a list scrolling under the finger).
void addClickEvt(eng::Node* widget, const eng::Value& data,
                 std::function<void(eng::Node* widget, const eng::Value& data)> callback);
// Press-and-hold stepper: a step at once on touch, then every 0.2 s while held; a step moves
// the label's number by one (clamped to min and max) or toasts "非法字符" when it is not one.
void addAutoBtn(eng::Node* button, eng::Node* label, bool increase, std::function<void()> onChange = {},
                std::optional<double> min = std::nullopt, std::optional<double> max = std::nullopt);
// The text a label-like node shows (Text, TextAtlas, Label, TextField and EditBox); "" for any
// other node or none.
std::string getLabelText(const eng::Node* label);
// Shows text on a label-like node; false when the node shows no text (or is none).
bool setLabelText(eng::Node* label, const std::string& text);
// A row widget of size, with the layout file's node at its centre when one is given.
struct ListViewNode {
    std::shared_ptr<eng::Node> widget;
    std::shared_ptr<eng::Node> node;
};
ListViewNode createListViewNode(eng::Size size, const std::string& layoutFile = {});
// Binds the button to owner's "<button name>_btn_callback" when there is one.
bool addBtnEvtEx(eng::Node* button,
                 const std::map<std::string, std::function<void(eng::Node* button, const eng::Value& userData)>>& owner,
                 const eng::Value& userData = {});
// Second event path: a listener on the lower-cased engine event name, ending with node.
void registerEvt(eng::Node* node, const std::string& name, std::function<void(const EventData& data)> fn);
// True on the desktop test build.
bool isWindows();

// Resources ------------------------------------------------------------------------------
// Frees the rows by type; logs the memory in use afterwards.
void releaseRes(const ResList& list);

// Second event path: an engine event named by the lower-cased name with the data.
void dispatcher(const std::string& name, EventData data = {});

// Geometry and text ----------------------------------------------------------------------
// Non-table values of source copied into target; nested tables are flattened into it.
eng::Value copyTable(const eng::Value& source, eng::Value target = eng::Value::object());
// n points (n >= 2) of the cubic Bezier curve through p, coordinates rounded (halves up).
std::vector<eng::Vec2> getBezierPoints(const std::array<eng::Vec2, 4>& p, int n);
// Great-circle distance as "<km>km", metres raised to the next whole number.
std::string getLongitudeDis(double lon1, double lat1, double lon2, double lat2);
// The separator put between every two bytes.
std::string addSepInStr(std::string_view text, std::string_view separator);

// An edit box in place of a text field: previous (an earlier one) leaves its parent; the field
// gets the placeholder colour (180, 175, 162) and is replaced by the returned edit box.
std::shared_ptr<TextTFieldoEditBox> registerField(eng::Node* previous, eng::TextField* textField);

// Screen capture behind a window: "screen.png" in the writable folder, shown blurred at the
// centre of parent once the capture has succeeded.
void blurBg(eng::Node* parent);
// The blur of blurBg: a weighted mean of samples at offsets from -radius up to (not including)
// +radius in steps of radius / samples per side, each weighted by (radius - |dx|) * (radius - |dy|);
// edges repeat the border pixels. radius <= 0 or samples <= 1 gives the picture unchanged.
eng::Image blurImage(const eng::Image& source, float radius = 10, int samples = 5);

}  // namespace Utils::utils
