#pragma once
// The application object: scene switching by scene name or by module path.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/ModuleRegistry.h"
#include "engine/platform/Value.h"

class ViewBase;

struct ViewResult {
    std::shared_ptr<ViewBase> view;
    std::string error;  // empty on success
};

class AppBase {
public:
    // configs: merged over the defaults key by key; a root given as one text becomes a list of one.
    explicit AppBase(const eng::Value& configs = nullptr);
    virtual ~AppBase() = default;

    // Prints the configuration when DEBUG is above 1, then calls the onCreate hook. Call once
    // after construction (hooks do not dispatch from constructors).
    void init();

    ViewResult run(const std::string& sceneName = "");
    ViewResult enterScene(const std::string& name, const std::string& transition = "", float time = 0,
                          const eng::Value& more = nullptr);
    ViewResult createView(const std::string& name);
    ViewResult enterAnyScene(const std::string& modulePath, const eng::Value& info = nullptr,
                             const std::string& transition = "", float time = 0, const eng::Value& more = nullptr);

    const eng::Value& configs() const { return configs_; }
    std::vector<std::string> viewsRoot() const;

    // A factory that found its view class but could not build the view (its layout failed)
    // says why here, so that the caller gets the creation failure and not "not found".
    void creationFailed(std::string why) { creationError_ = std::move(why); }

protected:
    virtual void onCreate() {}

private:
    // The module path's factory, run with the creation failure collected.
    struct Made {
        eng::ModuleCreation created;
        std::string creationError;
    };
    Made createModule(const std::string& modulePath, const std::string& name, const eng::Value& info);

    eng::Value configs_;
    std::string creationError_;
};

// Registers a view class under a module path ("app.views.LoginScene"); the factory creates it
// with (application, name, info) and logs why when it cannot.
void registerViewFactory(const std::string& modulePath,
                         std::function<ViewResult(AppBase*, const std::string&, const eng::Value&)> make);

template <class T>
void registerView(const std::string& modulePath);

// Registers the class under the module path it declared with HALL_VIEW.
#define HALL_REGISTER_VIEW(Class) \
    static const bool hallViewRegistered_##Class = (registerView<Class>(std::string(Class::MODULE_PATH)), true)
