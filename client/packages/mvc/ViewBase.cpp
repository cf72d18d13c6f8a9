/*
 * Builds a view from its layout and later puts it into a scene. initView loads the armature data,
 * builds the layout tree, connects the bound children and calls onCreate last; the first error
 * ends it and goes back as text, empty meaning success. Bound children and touch methods are kept
 * by name in vars_ and methods_, which boundVar and the touch callbacks read. showWithScene gives
 * the finished view a new scene and hands that to the director.
 */
#include "client/packages/mvc/ViewBase.h"

#include "client/base/WeakCall.h"
#include "client/packages/mvc/LayoutBridge.h"
#include "engine/anim/ArmatureDataStore.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

std::string ViewBase::initView(AppBase* app, std::string name, const eng::Value& info, std::string_view resourceFile,
                               const ResourceBinding* binding) {
    app_ = app;
    name_ = std::move(name);
    layoutPath_ = std::string(resourceFile);
    if (!resourceFile.empty()) {
        if (auto err = createResourceNode(std::string(resourceFile)); !err.empty()) return err;
        if (binding) {
            if (auto err = createResourceBinding(*binding); !err.empty()) return err;
        }
    }
    // By now the layout and its bindings exist, so onCreate can look up children; a view without a
    // layout file comes straight here.
    onCreate(info);
    return {};
}

void ViewBase::armatureLoad() {
    auto& store = eng::ArmatureDataStore::instance();
    for (const auto& row : armatureTable()) {
        eng::ArmatureLoadResult r;
        if (row.type == "armatrue-xml") r = store.addArmatureFileInfo(row.url, row.plist, row.keyName);
        else if (row.type == "armatrue-json") r = store.addArmatureFileInfo(row.keyName);
        else continue;
        // A failed armature only warns, and the layout is still built.
        if (!r) eng::log::warn("armature " + row.keyName + ": " + r.error);
    }
}

std::string ViewBase::createResourceNode(const std::string& file) {
    // A second call replaces the old tree instead of stacking a new one on it.
    if (resourceNode_) {
        removeChild(resourceNode_.get());
        resourceNode_.reset();
    }
    // A layout that embeds an animation needs its data before it is built.
    armatureLoad();
    auto loaded = mvc::buildLayout(file);
    if (!loaded.root) {
        if (!loaded.error.empty()) eng::log::error(loaded.error);
        return "ViewBase:createResourceNode() - load resouce node from file \"" + file + "\" failed";
    }
    resourceNode_ = loaded.root;
    addChild(resourceNode_);
    return {};
}

std::string ViewBase::createResourceBinding(const ResourceBinding& binding) {
    if (!resourceNode_) return "ViewBase:createResourceBinding() - not load resource node";
    for (const auto& [childName, entry] : binding) {
        auto* child = resourceNode_->getChildByName(childName);
        if (!child) {
            eng::log::warn("binding: no child \"" + childName + "\" in the layout of " + name_);
            continue;
        }
        // The map holds a weak reference, so boundVar gives null once the child is gone and does
        // not keep it alive.
        if (!entry.varname.empty()) vars_[entry.varname] = child->shared_from_this();
        for (const auto& ev : entry.events) {
            if (ev.event != "touch") continue;
            std::string method = ev.method;
            mvc::connectTouch(*child, weakCall(this, [method](ViewBase& self, eng::Node* sender, int type) {
                // The method is looked up at each touch, not when binding, because onCreate runs
                // later and may still register it; an unknown name does nothing.
                auto it = self.methods_.find(method);
                if (it != self.methods_.end()) it->second(sender, type);
            }));
        }
    }
    return {};
}

eng::Node* ViewBase::boundVar(const std::string& varname) const {
    auto it = vars_.find(varname);
    return it == vars_.end() ? nullptr : it->second.lock().get();
}

void ViewBase::registerMethod(const std::string& name, TouchMethod method) { methods_[name] = std::move(method); }

std::shared_ptr<ViewBase> ViewBase::showWithScene(const std::string& transition, float time, const eng::Value& more) {
    setVisible(true);
    auto scene = eng::Scene::create();
    scene->setName(name_);
    // The scene takes a shared reference to the view, so the view must already be owned by a
    // shared pointer when this is called.
    auto self = std::static_pointer_cast<ViewBase>(shared_from_this());
    scene->addChild(self);
    eng::Director::instance().replaceScene(scene, transition, time);
    return self;
}
