#include "client/packages/mvc/LayoutBridge.h"

namespace mvc {

LayoutBuild buildLayout(const std::string& file) { return {nullptr, "layout loader not available: " + file}; }

bool connectTouch(eng::Node&, std::function<void(eng::Node*, int)>) { return false; }

}  // namespace mvc
