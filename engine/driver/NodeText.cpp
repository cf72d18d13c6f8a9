#include "engine/driver/ScriptRunner.h"
#include "engine/scene/Node.h"

namespace eng::driver {

bool readNodeText(const Node& node, std::string& out) { return false; }

bool typeIntoNode(Node& node, const std::string& text) { return false; }

}  // namespace eng::driver
