/*
 * Gives views short calls for buttons, visibility and armature animations and passes the work on
 * to Utils and UiManager. The view's node is held weakly, so show and hide do nothing once it is
 * gone.
 */
#include "client/base/ControlBase.h"

#include "client/app/manager/UiManager.h"
#include "client/rcs/Utils.h"

eng::Node* ControlBase::addBtnEvt(eng::Node* button, std::function<void(const eng::Value& param)> callback,
                                  const eng::Value& param, const std::string& soundKey, bool pressScale) {
    return Utils::utils::addBtnEvt(button, std::move(callback), param, soundKey, pressScale);
}

void ControlBase::show() {
    if (auto n = _resNode.lock()) n->setVisible(true);
}

void ControlBase::hide() {
    if (auto n = _resNode.lock()) n->setVisible(false);
}

std::shared_ptr<eng::Node> ControlBase::playAnimation(const std::shared_ptr<eng::Node>& node, const std::string& key,
                                                      const std::string& animation, float blend, bool loop) {
    // The key is first turned into an armature name through _armatureInfo. If that gives no name,
    // the result is null and UiManager is not asked to play.
    auto name = UiManager::armatureOfKey(_armatureInfo, key);
    return name ? UiManager::Instance().playAnimation(node, *name, animation, blend, loop) : nullptr;
}

std::shared_ptr<eng::Node> ControlBase::createAnimation(const std::shared_ptr<eng::Node>& node,
                                                        const std::string& key) {
    auto name = UiManager::armatureOfKey(_armatureInfo, key);
    return name ? UiManager::Instance().createAnimation(node, *name) : nullptr;
}
