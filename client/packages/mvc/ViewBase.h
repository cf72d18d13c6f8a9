#pragma once
// Base of every view: a node built from its class's layout file, with bindings and the
// skeletal-animation data the layout needs.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "client/packages/mvc/Bind.h"
#include "client/packages/mvc/ResEntry.h"
#include "engine/platform/Value.h"
#include "engine/scene/Node.h"

class AppBase;

// RESOURCE_BINDING: child name -> {varname, events}; each event {"touch", method}.
struct ResourceBindingEvent {
    std::string event;   // "touch"
    std::string method;  // a method the view registered with registerMethod
};
struct ResourceBindingEntry {
    std::string varname;
    std::vector<ResourceBindingEvent> events;
};
using ResourceBinding = std::map<std::string, ResourceBindingEntry>;

// A view declares its module path once, inside the class body; registration (HALL_REGISTER_VIEW
// in its .cpp), its layout and its log lines all take it from there:
//   HALL_VIEW(SetLayer, "common/layer/SetLayer")                 the layout file is the module path
//   HALL_VIEW_LAYOUT(UpdateScene, "app.views.UpdateScene", "platfrom/scene/LoadScene")
// A view with a layout but no module of its own (a base, a test's view) names only the layout:
//   HALL_VIEW_RESOURCE(LoginScene, "platfrom/scene/LoginScene")
//   HALL_VIEW_BINDING(LoginScene)   then define  ResourceBinding LoginScene::resourceBinding()
// The layout file and binding are read from the view's own class only: a subclass that does not
// declare them gets no layout from its base.
#define HALL_VIEW_RESOURCE(Class, file) \
public:                                 \
    using ResourceOwner = Class;        \
    static constexpr std::string_view RESOURCE_FILENAME = file;

#define HALL_VIEW_LAYOUT(Class, modulePath, file) \
    HALL_VIEW_RESOURCE(Class, file)               \
    using ModuleOwner = Class;                    \
    static constexpr std::string_view MODULE_PATH = modulePath;

#define HALL_VIEW(Class, modulePath) HALL_VIEW_LAYOUT(Class, modulePath, modulePath)

#define HALL_VIEW_BINDING(Class) \
public:                          \
    using BindingOwner = Class;  \
    static ResourceBinding resourceBinding();

template <class T>
constexpr std::string_view ownResourceFilename() {
    if constexpr (requires { typename T::ResourceOwner; }) {
        if constexpr (std::is_same_v<typename T::ResourceOwner, T>) return T::RESOURCE_FILENAME;
    }
    return {};
}

template <class T>
constexpr std::string_view ownModulePath() {
    if constexpr (requires { typename T::ModuleOwner; }) {
        if constexpr (std::is_same_v<typename T::ModuleOwner, T>) return T::MODULE_PATH;
    }
    return {};
}

template <class T>
const ResourceBinding* ownResourceBinding() {
    if constexpr (requires { typename T::BindingOwner; }) {
        if constexpr (std::is_same_v<typename T::BindingOwner, T>) {
            static const ResourceBinding binding = T::resourceBinding();
            return &binding;
        }
    }
    return nullptr;
}

template <class T>
struct ViewCreation {
    std::shared_ptr<T> view;
    std::string error;  // empty on success
};

class ViewBase : public eng::Node {
public:
    ViewBase() = default;

    // Creation with (application, name, info): the class's own layout and binding, then onCreate.
    template <class T>
    static ViewCreation<T> create(AppBase* app, std::string name, const eng::Value& info) {
        static_assert(std::is_base_of_v<ViewBase, T>);
        auto view = std::make_shared<T>();
        view->modulePath_ = ownModulePath<T>();
        std::string err = view->initView(app, std::move(name), info, ownResourceFilename<T>(), ownResourceBinding<T>());
        if (!err.empty()) return {nullptr, std::move(err)};
        return {view, {}};
    }

    AppBase* getApp() const { return app_; }
    // The view's name (scene name, module path, or empty for windows); replaces the node's name.
    const std::string& getName() const { return name_; }
    eng::Node* getResourceNode() const { return resourceNode_.get(); }
    std::shared_ptr<eng::Node> getResourceNodeShared() const { return resourceNode_; }
    // The module path the class declared (HALL_VIEW), and the layout file it was built from;
    // empty when it has none.
    std::string_view modulePath() const { return modulePath_; }
    const std::string& layoutPath() const { return layoutPath_; }

    // Typed binding of a widget of this view's layout (see mvc/Bind.h): a miss is logged once
    // with the layout path and the name; bindOptional is quiet when the widget is absent.
    template <class T = eng::Node>
    T* bind(eng::Node* parent, std::string_view name) const {
        return mvc::bind<T>(parent, name, bindWhere());
    }
    template <class T = eng::Node>
    T* bindOptional(eng::Node* parent, std::string_view name) const {
        return mvc::bindOptional<T>(parent, name, bindWhere());
    }

    // `_armatureTable`: the skeletal animations the layout uses. Inherited normally.
    virtual ResList armatureTable() const { return {}; }
    void armatureLoad();

    // Error text on failure, empty on success.
    std::string createResourceNode(const std::string& file);
    std::string createResourceBinding(const ResourceBinding& binding);

    // A field that a binding's `varname` filled, or nullptr.
    eng::Node* boundVar(const std::string& varname) const;

    // Shows the view as the whole of a new scene named after it.
    std::shared_ptr<ViewBase> showWithScene(const std::string& transition = "", float time = 0,
                                            const eng::Value& more = nullptr);

protected:
    virtual void onCreate(const eng::Value& info) {}

    // Methods that bindings name: "touch" events call them with the sender and the touch phase.
    using TouchMethod = std::function<void(eng::Node* sender, int touchEventType)>;
    void registerMethod(const std::string& name, TouchMethod method);

    std::string initView(AppBase* app, std::string name, const eng::Value& info, std::string_view resourceFile,
                         const ResourceBinding* binding);

private:
    std::string_view bindWhere() const { return layoutPath_.empty() ? modulePath_ : std::string_view(layoutPath_); }

    AppBase* app_ = nullptr;
    std::string name_;
    std::string_view modulePath_;
    std::string layoutPath_;
    std::shared_ptr<eng::Node> resourceNode_;
    std::map<std::string, std::weak_ptr<eng::Node>> vars_;
    std::map<std::string, TouchMethod> methods_;
};
