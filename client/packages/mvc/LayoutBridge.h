#pragma once
// Where views meet the engine's layout loader and widgets: one place to build a layout file's
// tree and to connect a bound child's touch to a view method.
#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Node.h"

namespace mvc {

struct LayoutBuild {
    std::shared_ptr<eng::Node> root;
    std::string error;
};
LayoutBuild buildLayout(const std::string& file);

// Connects a widget's touch (began, moved, ended, cancelled as 0..3) to `onTouch`; false when
// the node takes no touches.
bool connectTouch(eng::Node& node, std::function<void(eng::Node* sender, int touchEventType)> onTouch);

}  // namespace mvc
