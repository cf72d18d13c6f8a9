#pragma once
// Small behaviours several hall windows share: a label that mirrors a text field, a tap on a
// button inside a scrolling list, and copying a contact before opening WeChat.
#include <functional>
#include <optional>
#include <string>

#include "engine/math/Geometry.h"

namespace eng {
class Node;
class Text;
class TextField;
}  // namespace eng

class UIBase;

namespace hallui {

// What a mirror label shows while its field is empty: the hint (the field's placeholder when
// none is given) in the hint colour (the field's placeholder colour when none is given).
struct Mirror {
    eng::Color3B typed;
    std::optional<std::string> hint;
    std::optional<eng::Color3B> hintColor;
};
// The label as the field stands now: the hint when the field is empty, else its text.
void showMirror(eng::TextField& field, eng::Text& label, const Mirror& mirror);
// showMirror after every typed or deleted character; with atStart also now. The field itself
// draws nothing, the label shows it. Either missing: nothing is joined.
void bindMirror(eng::TextField* field, eng::Text* label, const Mirror& mirror, bool atStart = true);

// A button inside a scrolling list: touches go through to the list, and a press counts as a
// tap only when the button's world y moved by at most maxShift between the touch's start and
// end (the list did not scroll under the finger). A cancelled touch is never a tap.
void bindListTap(eng::Node* button, float maxShift, std::function<void()> onTap);
// The tap test itself, on the two world y positions.
bool isListTap(float startY, float endY, float maxShift);

// The web picture of url centred in holder and scaled to its size (an empty url takes the
// earlier picture away).
void showHead(eng::Node* holder, const std::string& url);

// Puts the text on the clipboard and toasts "复制成功".
void copyText(const std::string& text);
// copyText, then opens WeChat 1 s later through an action on holder; a later copy within that
// second replaces the pending opening, and it ends with holder.
void copyThenOpenWechat(eng::Node* holder, const std::string& text);
inline constexpr float OPEN_WECHAT_DELAY = 1.0f;

// The contact windows' fetch: a GET of the `url` address under urlKey through the window's own
// sender; the two fields of a code 200 reply go to onTexts. Anything else toasts
// "获取信息失败!".
void fetchTexts(UIBase& window, const std::string& urlKey, const std::string& first, const std::string& second,
                std::function<void(const std::string& first, const std::string& second)> onTexts);

}  // namespace hallui
