#pragma once
// The root of a drawn tree; the director runs one at a time. Covers the visible area and
// positions by its bottom-left corner.
#include "engine/scene/Node.h"

namespace eng {

class Scene : public Node {
public:
    Scene();
    static std::shared_ptr<Scene> create();
};

}  // namespace eng
