#pragma once
// Module "common/node/ScrollMsgNode": the hall's marquee. One node for the whole run (kept by
// UiManager); its messages scroll by in turn, each as many times as it asks, and it hides
// itself when none is left.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/app/manager/UiManager.h"
#include "client/packages/mvc/ViewBase.h"
#include "engine/core/Scheduler.h"

namespace eng {
class Label;
}

namespace scrollmsg {

struct Entry {
    eng::Value msg_id;  // null when the message came without an id
    std::string msg;
    int scrollTimes = 1;  // showings asked for
    int times = 0;        // showings so far
};

// The list and its cursor, as the marquee keeps them.
struct MsgList {
    static constexpr std::size_t MAX_ENTRIES = 20;
    std::vector<Entry> _msgTable;  // oldest first
    std::size_t _msg_index = 1;    // list position (from 1) of the entry to show next

    // Insert, replace in place, or remove (a message without a text) by id; ids absent on
    // both sides match, so messages without an id replace one another.
    void updateMsg(const eng::Value& message);
    // updateMsg, then the oldest entry goes when there are more than MAX_ENTRIES.
    void addMsg(const eng::Value& message);
    // The switch to the next text: the entry due, counted as shown (and dropped after its last
    // showing); nothing when the list is empty.
    std::optional<std::string> nextText();
    void clear();

private:
    void eraseAt(std::size_t position);  // from 1
};

// A message's showings: a missing, zero, negative or non-numeric count scrolls once.
int scrollTimesOf(const eng::Value& message);

}  // namespace scrollmsg

class ScrollMsgNode final : public ViewBase, public ScrollMsgTarget {
    HALL_VIEW_LAYOUT(ScrollMsgNode, "common/node/ScrollMsgNode", "common/node/ScrollMsg")
public:
    static constexpr float SCROLL_WIDTH = 450;
    static constexpr float SPEED = 2;
    static constexpr float PARKED_X = -10000;

    void addScrollMsg(const eng::Value& message) override;
    void updateMsg(const eng::Value& message) { _list.updateMsg(message); }
    void clearScroll();

    void onEnter() override;
    void onExit() override;

    const scrollmsg::MsgList& list() const { return _list; }
    eng::Label* label() const { return _label.get(); }

protected:
    // A message as the parameter is taken as the first one (the gallery shows it so).
    void onCreate(const eng::Value& info) override;

private:
    void startStep();
    void stopStep();
    void step();

    scrollmsg::MsgList _list;
    std::shared_ptr<eng::Label> _label;
    eng::TimerHandle _stepTimer = 0;
};
