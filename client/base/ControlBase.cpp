#include "client/base/ControlBase.h"

#include "client/app/manager/UiManager.h"
#include "client/rcs/Utils.h"
#include "engine/anim/ArmatureDataStore.h"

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
    auto it = _armatureInfo.find(key);
    if (it == _armatureInfo.end() || it->second.empty()) return nullptr;
    const std::string& file = it->second.front().keyName;
    eng::ArmatureDataStore::instance().addArmatureFileInfo(file);
    auto& ui = UiManager::Instance();
    return ui.playAnimation(node, ui.getArmatureName(file), animation, blend, loop);
}

std::shared_ptr<eng::Node> ControlBase::createAnimation(const std::shared_ptr<eng::Node>& node,
                                                        const std::string& key) {
    auto it = _armatureInfo.find(key);
    if (it == _armatureInfo.end() || it->second.empty()) return nullptr;
    const std::string& file = it->second.front().keyName;
    eng::ArmatureDataStore::instance().addArmatureFileInfo(file);
    auto& ui = UiManager::Instance();
    return ui.createAnimation(node, ui.getArmatureName(file));
}
