/*
 * Gives a scene its defaults: the design resolution as content size, a centred anchor, and
 * positioning that ignores that anchor.
 */
#include "engine/scene/Scene.h"

#include "engine/core/Director.h"

namespace eng {

Scene::Scene() {
    setName("Scene");
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize({Director::kDesignWidth, Director::kDesignHeight});
}

std::shared_ptr<Scene> Scene::create() { return std::make_shared<Scene>(); }

}  // namespace eng
