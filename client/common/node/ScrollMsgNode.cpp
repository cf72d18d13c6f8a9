/*
 * Scrolls one label through a clipped strip, taking its texts from MsgList. Adding a message or
 * entering the scene starts the step timer; each step moves the label left and, once it is past
 * the limit, asks the list for the next text. An empty list stops the timer and hides the node
 * until another message is added. A showing is counted when it starts, so removing or replacing an
 * entry does not change the text already on the label.
 */
#include "client/common/node/ScrollMsgNode.h"

#include <algorithm>
#include <cstdint>

#include "client/base/WeakCall.h"
#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/ValueReader.h"
#include "engine/scene/ClippingRectangleNode.h"
#include "engine/scene/Label.h"

HALL_REGISTER_VIEW(ScrollMsgNode);

namespace scrollmsg {
namespace {
// None means "remove"; a msg that is no text, number or truth value shows as an empty text.
std::optional<std::string> textOf(const eng::Value& message) {
    const eng::Value& m = values::field(message, "msg");
    if (m.is_null()) return std::nullopt;
    return values::asText(m, "");
}
}  // namespace

int scrollTimesOf(const eng::Value& message) {
    constexpr std::int64_t most = 1000000;
    std::int64_t n = values::asInteger(values::field(message, "times"), 1);
    // Capped while still 64 bits wide: 3000000000 becomes 1000000 instead of overflowing the int.
    return n < 1 ? 1 : int(std::min(n, most));
}

void MsgList::updateMsg(const eng::Value& message) {
    const eng::Value id = values::field(message, "id");
    const auto text = textOf(message);
    for (std::size_t i = 0; i < _msgTable.size(); ++i) {
        if (_msgTable[i].msg_id != id) continue;
        // A replacement starts its count of showings again from 0.
        if (text) _msgTable[i] = Entry{id, *text, scrollTimesOf(message), 0};
        else eraseAt(i + 1);
        return;
    }
    if (text) _msgTable.push_back(Entry{id, *text, scrollTimesOf(message), 0});
}

void MsgList::addMsg(const eng::Value& message) {
    updateMsg(message);
    if (_msgTable.size() > MAX_ENTRIES) eraseAt(1);
}

void MsgList::eraseAt(std::size_t position) {
    _msgTable.erase(_msgTable.begin() + std::ptrdiff_t(position - 1));
    // Keeps the cursor on the entry that was due next.
    if (position < _msg_index && _msg_index > 1) --_msg_index;
}

std::optional<std::string> MsgList::nextText() {
    if (_msgTable.empty()) return std::nullopt;
    std::size_t position = _msg_index;
    // Wraps to the oldest entry after the last one, and also when erasures have left the cursor
    // past the end.
    if (position < 1 || position > _msgTable.size()) position = 1;
    _msg_index = position + 1;
    Entry& entry = _msgTable[position - 1];
    // Copied first, as the entry may be erased below.
    std::string text = entry.msg;
    entry.times += 1;
    if (entry.times >= entry.scrollTimes) {
        _msgTable.erase(_msgTable.begin() + std::ptrdiff_t(position - 1));
        _msg_index = position;  // the entry that followed shows next
    }
    return text;
}

void MsgList::clear() {
    _msgTable.clear();
    _msg_index = 1;
}

}  // namespace scrollmsg

void ScrollMsgNode::onCreate(const eng::Value& info) {
    eng::Node* bg = bind(getResourceNode(), "sprite_bg");
    if (!bg) bg = this;
    auto strip = eng::ClippingRectangleNode::create(eng::Rect{-62, 0, SCROLL_WIDTH, 33});
    strip->setName("clip_msg");
    bg->addChild(strip);
    _label = eng::Label::createWithSystemFont("", "Arial", 22);
    _label->setAnchorPoint({0, 0});
    _label->setPosition(PARKED_X, 2);
    strip->addChild(_label);
    if (!values::field(info, "msg").is_null()) addScrollMsg(info);
    else setVisible(false);
}

void ScrollMsgNode::addScrollMsg(const eng::Value& message) {
    _list.addMsg(message);
    // The label is not moved here: a running text finishes first, while a parked label takes the
    // new text on the next step.
    startStep();
    setVisible(true);
}

void ScrollMsgNode::clearScroll() {
    _list.clear();
    // The next step finds the list empty, then stops the timer and hides the node.
    if (_label) _label->setPositionX(PARKED_X);
}

void ScrollMsgNode::onEnter() {
    ViewBase::onEnter();
    // List and label position survive leaving the scene, so scrolling resumes where it stopped.
    startStep();
}

void ScrollMsgNode::onExit() {
    stopStep();
    ViewBase::onExit();
}

void ScrollMsgNode::startStep() {
    // Drops the old timer first; two running at once would double the speed.
    stopStep();
    _stepTimer = schedule(weakCall(this, &ScrollMsgNode::step), 0);
}

void ScrollMsgNode::stopStep() {
    if (_stepTimer) unschedule(_stepTimer);
    _stepTimer = 0;
}

void ScrollMsgNode::step() {
    if (!_label) return;
    float w = _label->getContentSize().width + 20;
    float x = _label->getPositionX();
    _label->setPositionX(x - SPEED);
    // x is the position before this move. A text 180 wide gives w 200: starting at 450 in steps of
    // 2, it still scrolls at -200 and changes at -202. PARKED_X is far below such limits, so a
    // parked label changes at once.
    if (!(x < -w)) return;
    auto text = _list.nextText();
    if (!text) {
        stopStep();
        setVisible(false);
        _label->setPositionX(PARKED_X);
        return;
    }
    _label->setString(*text);
    _label->setPositionX(SCROLL_WIDTH);
}
