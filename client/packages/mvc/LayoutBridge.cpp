/*
 * Wraps the engine's layout loading and touch listeners so that views deal only in nodes, error
 * texts and integer touch types.
 */
#include "client/packages/mvc/LayoutBridge.h"

#include "engine/layout/LayoutLoader.h"
#include "engine/ui/Widget.h"

namespace mvc {

LayoutBuild buildLayout(const std::string& file) {
    auto r = eng::LayoutLoader::load(file);
    return {r.node, r.error};
}

bool connectTouch(eng::Node& node, std::function<void(eng::Node*, int)> onTouch) {
    auto* widget = dynamic_cast<eng::Widget*>(&node);
    if (!widget) return false;
    widget->addTouchEventListener(
        [onTouch = std::move(onTouch)](eng::Widget* sender, eng::Widget::TouchEventType type) {
            // The enum's number is passed on as it is, so its order is part of what the view
            // methods rely on.
            onTouch(sender, static_cast<int>(type));
        });
    return true;
}

}  // namespace mvc
