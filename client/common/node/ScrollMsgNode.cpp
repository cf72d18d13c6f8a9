#include "client/common/node/ScrollMsgNode.h"

#include <cmath>

#include "client/packages/mvc/RegisterView.h"
#include "engine/core/Log.h"
#include "engine/scene/ClippingRectangleNode.h"
#include "engine/scene/Label.h"

HALL_REGISTER_VIEW(ScrollMsgNode);

namespace scrollmsg {
namespace {
eng::Value idOf(const eng::Value& message) {
    if (message.is_object() && message.contains("id")) return message["id"];
    return nullptr;
}
std::optional<std::string> textOf(const eng::Value& message) {
    if (!message.is_object() || !message.contains("msg")) return std::nullopt;
    const auto& m = message["msg"];
    if (m.is_null()) return std::nullopt;
    return m.is_string() ? m.get<std::string>() : m.dump();
}
}  // namespace

int scrollTimesOf(const eng::Value& message) {
    if (!message.is_object() || !message.contains("times")) return 1;
    const auto& t = message["times"];
    double n = 0;
    if (t.is_number()) n = t.get<double>();
    else if (t.is_string()) n = std::atof(t.get<std::string>().c_str());
    if (!std::isfinite(n) || n < 1) return 1;
    return n > 1e6 ? 1000000 : int(n);
}

void MsgList::updateMsg(const eng::Value& message) {
    const eng::Value id = idOf(message);
    const auto text = textOf(message);
    for (std::size_t i = 0; i < _msgTable.size(); ++i) {
        if (_msgTable[i].msg_id != id) continue;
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
    if (position < 1 || position > _msgTable.size()) position = 1;
    _msg_index = position + 1;
    Entry& entry = _msgTable[position - 1];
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
    eng::Node* root = getResourceNode();
    eng::Node* bg = root ? root->findDescendantByName("sprite_bg") : nullptr;
    if (!bg) {
        eng::log::error("common/node/ScrollMsg: no child sprite_bg");
        bg = this;
    }
    auto strip = eng::ClippingRectangleNode::create(eng::Rect{-62, 0, SCROLL_WIDTH, 33});
    strip->setName("clip_msg");
    bg->addChild(strip);
    _label = eng::Label::createWithSystemFont("", "Arial", 22);
    _label->setAnchorPoint({0, 0});
    _label->setPosition(PARKED_X, 2);
    strip->addChild(_label);
    if (info.is_object() && info.contains("msg")) addScrollMsg(info);
    else setVisible(false);
}

void ScrollMsgNode::addScrollMsg(const eng::Value& message) {
    _list.addMsg(message);
    startStep();
    setVisible(true);
}

void ScrollMsgNode::clearScroll() {
    _list.clear();
    if (_label) _label->setPositionX(PARKED_X);
}

void ScrollMsgNode::onEnter() {
    ViewBase::onEnter();
    startStep();
}

void ScrollMsgNode::onExit() {
    stopStep();
    ViewBase::onExit();
}

void ScrollMsgNode::startStep() {
    stopStep();
    std::weak_ptr<eng::Node> weak = weak_from_this();
    _stepTimer = schedule(
        [weak](float) {
            if (auto self = std::static_pointer_cast<ScrollMsgNode>(weak.lock())) self->step();
        },
        0);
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
