#pragma once
// A plain object that drives an existing node of a layout for an owner window or table.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "client/base/WeakCall.h"
#include "client/packages/mvc/ResEntry.h"
#include "engine/platform/Value.h"
#include "engine/scene/Node.h"

class ControlBase {
public:
    virtual ~ControlBase() = default;

    // Creates the control, sets _resNode and _useNode, then onCreate with the values.
    template <class T>
    static std::shared_ptr<T> createControl(eng::Node* resNode, std::weak_ptr<void> useNode,
                                            const eng::Value& values = {}) {
        auto c = std::make_shared<T>();
        c->_resNode = weakOf(resNode);
        c->_useNode = std::move(useNode);
        c->onCreate(resNode, values);
        return c;
    }

    virtual void onCreate(eng::Node* resNode, const eng::Value& values) {}

    eng::Node* addBtnEvt(eng::Node* button, std::function<void(const eng::Value& param)> callback,
                         const eng::Value& param = {}, const std::string& soundKey = {}, bool pressScale = false);
    void show();
    void hide();
    // A missing key gives nothing and logs nothing.
    std::shared_ptr<eng::Node> playAnimation(const std::shared_ptr<eng::Node>& node, const std::string& key,
                                             const std::string& animation, float blend = 0, bool loop = false);
    std::shared_ptr<eng::Node> createAnimation(const std::shared_ptr<eng::Node>& node, const std::string& key);

    eng::Node* resNode() const { return _resNode.lock().get(); }

    std::weak_ptr<eng::Node> _resNode;
    std::weak_ptr<void> _useNode;
    std::map<std::string, ResList> _armatureInfo;
};
