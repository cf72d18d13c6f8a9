// The rest of Utils::utils: the stepper button, list rows, the hook-named bindings, the
// second event path's listener and the blurred screen.
#include <cmath>

#include "client/app/manager/UiManager.h"
#include "client/base/WeakCall.h"
#include "client/packages/mvc/LayoutBridge.h"
#include "client/rcs/Utils.h"
#include "client/rcs/ValueReader.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/scene/Node.h"
#include "engine/ui/Layout.h"

#if __has_include("client/app/manager/SoundManager.h")
#include "client/app/manager/SoundManager.h"
// Without the sound manager's header the stepper still compiles and works, but makes no sound.
#define HALL_HAS_SOUND_MANAGER 1
#endif

namespace Utils::utils {
namespace {
// Touch types as the connectTouch handler receives them; moves (1) are ignored here, so sliding
// the finger does not stop the stepping.
constexpr int kBegan = 0, kEnded = 2, kCancelled = 3;

// Whole values print without a decimal point, so 5.0 gives "5", while 2.5 gives "2.5". The 1e15
// bound keeps the cast within the range of long long; larger values take the %.14g form.
std::string numberText(double v) {
    if (v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14g", v);
    return buf;
}
}  // namespace

void addAutoBtn(eng::Node* button, eng::Node* label, bool increase, std::function<void()> onChange,
                std::optional<double> min, std::optional<double> max) {
    if (!button) return;
    struct State {
        eng::TimerHandle timer = 0;
    };
    // Shared by the copies of the touch handler, so the release finds the timer that the press
    // started.
    auto st = std::make_shared<State>();
    std::weak_ptr<eng::Node> weakBtn = button->weak_from_this();
    std::weak_ptr<eng::Node> weakLabel = weakOf(label);
    auto stepOnce = [weakLabel, increase, onChange, min, max] {
#ifdef HALL_HAS_SOUND_MANAGER
        SoundManager::Instance().playClickSound();
#endif
        auto l = weakLabel.lock();
        // The number is read back from the label at each step, so a text set from elsewhere in the
        // meantime is the new starting point. A label that has gone counts as not a number.
        auto n = l ? values::numberOf(getLabelText(l.get())) : std::nullopt;
        if (!n) {
            UiManager::Instance().showMsgTips("非法字符");
        } else {
            double v = increase ? *n + 1 : *n - 1;
            // With max 10, a label at 10 steps to 11 and is set back to 10. The maximum is applied
            // last, so it wins if the two limits cross.
            if (min && v < *min) v = *min;
            if (max && v > *max) v = *max;
            setLabelText(l.get(), numberText(v));
        }
        // Runs after each step, even when the number was held at a limit or could not be read.
        if (onChange) onChange();
    };
    mvc::connectTouch(*button, [weakBtn, st, stepOnce](eng::Node*, int type) {
        auto self = weakBtn.lock();
        if (!self) return;
        auto& scheduler = eng::Director::instance().getScheduler();
        if (type == kBegan) {
            // A second press while the timer still runs is ignored; otherwise the first handle
            // would be overwritten and its timer could not be stopped on release.
            if (st->timer && scheduler.isScheduled(st->timer)) return;
            stepOnce();  // the first step at once, then one every 0.2 s while held
            st->timer = scheduler.schedule(
                self.get(), [stepOnce](float) { stepOnce(); }, 0.2f);
        } else if (type == kEnded || type == kCancelled) {
            if (st->timer) scheduler.unschedule(st->timer);
            st->timer = 0;
        }
    });
}

// The widget is returned even when the layout cannot be built, so the row keeps its size in the
// list; node is then null and the error is logged.
ListViewNode createListViewNode(eng::Size size, const std::string& layoutFile) {
    ListViewNode out;
    auto widget = eng::Layout::create();
    widget->setContentSize(size);
    out.widget = widget;
    if (!layoutFile.empty()) {
        auto built = mvc::buildLayout(layoutFile);
        if (built.root) {
            widget->addChild(built.root);
            built.root->setNormalizedPosition({0.5f, 0.5f});
            out.node = built.root;
        } else {
            eng::log::warn("list row layout " + layoutFile + ": " + built.error);
        }
    }
    return out;
}

bool addBtnEvtEx(eng::Node* button,
                 const std::map<std::string, std::function<void(eng::Node*, const eng::Value&)>>& owner,
                 const eng::Value& userData) {
    if (!button) return false;
    // A button named "close" looks up "close_btn_callback".
    auto it = owner.find(button->getName() + "_btn_callback");
    if (it == owner.end() || !it->second) return false;
    // Copied out of the map, so the binding still works after the owner's map has changed or gone.
    auto fn = it->second;
    std::weak_ptr<eng::Node> weak = button->weak_from_this();
    addBtnEvt(
        button,
        [fn, weak](const eng::Value& d) {
            if (auto b = weak.lock()) fn(b.get(), d);
        },
        userData);
    return true;
}

void registerEvt(eng::Node* node, const std::string& name, std::function<void(const EventData& data)> fn) {
    if (!node || !fn) return;
    std::string lower = name;
    // dispatcher lowers the name in the same way, so both sides meet whatever the case. The cast
    // matters because tolower is undefined for negative char values.
    for (auto& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    auto l = eng::EventListenerCustom::create(lower, [fn](eng::EventCustom* e) {
        const EventData* d = e ? e->getDataAs<EventData>() : nullptr;
        // An event without readable EventData still reaches fn, with an empty one.
        fn(d ? *d : EventData());
    });
    eng::Director::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(l, node);
}

}  // namespace Utils::utils
