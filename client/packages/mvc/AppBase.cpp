/*
 * Turns a scene name or a module path into a view and shows it in a new scene. run and enterScene
 * go through createView, which tries the configured roots in order, while enterAnyScene uses the
 * given path directly. Both ways reach the module registry through createModule, and a factory
 * made by registerViewFactory reports a failed build through creationFailed. The failure comes
 * back as text in ViewResult, and then no scene is shown.
 */
#include "client/packages/mvc/AppBase.h"

#include <utility>

#include "client/config.h"
#include "client/packages/mvc/ViewBase.h"
#include "engine/core/Log.h"
#include "engine/platform/ModuleRegistry.h"

namespace {

eng::Value defaultConfigs() {
    return {{"defaultSceneName", "UpdateScene"},
            {"viewsRoot", eng::Value::array({"app.views"})},
            {"modelsRoot", eng::Value::array({"app.models"})}};
}

std::string inQuotes(const std::string& s) { return "\"" + s + "\""; }

}  // namespace

AppBase::AppBase(const eng::Value& configs) : configs_(defaultConfigs()) {
    // A value that is no object, such as the default null, leaves the defaults untouched.
    if (configs.is_object()) {
        for (auto it = configs.begin(); it != configs.end(); ++it) configs_[it.key()] = it.value();
    }
    for (const char* key : {"viewsRoot", "modelsRoot"}) {
        if (configs_[key].is_string()) configs_[key] = eng::Value::array({configs_[key]});
    }
}

void AppBase::init() {
    if (config::DEBUG > 1) eng::log::info("AppBase configs " + configs_.dump());
    onCreate();
}

std::vector<std::string> AppBase::viewsRoot() const {
    std::vector<std::string> roots;
    for (const auto& r : configs_["viewsRoot"])
        if (r.is_string()) roots.push_back(r.get<std::string>());
    return roots;
}

ViewResult AppBase::run(const std::string& sceneName) {
    std::string name = sceneName;
    if (name.empty()) name = configs_.value("defaultSceneName", std::string("UpdateScene"));
    return enterScene(name);
}

ViewResult AppBase::enterScene(const std::string& name, const std::string& transition, float time,
                               const eng::Value& more) {
    auto made = createView(name);
    if (!made.view) return made;
    made.view->showWithScene(transition, time, more);
    return made;
}

AppBase::Made AppBase::createModule(const std::string& modulePath, const std::string& name, const eng::Value& info) {
    creationError_.clear();
    Made made;
    // Inside AppBase the pointer is stored as exactly AppBase*, even for a derived application;
    // the factory's any_cast needs that exact type.
    made.created = eng::ModuleRegistry::instance().create(modulePath, std::any(this), name, info);
    // Taking the text out leaves the member empty, so when a view creates another one while being
    // built, the inner failure is not reported as the outer view's.
    made.creationError = std::exchange(creationError_, {});
    return made;
}

ViewResult AppBase::createView(const std::string& name) {
    const auto roots = viewsRoot();
    for (const auto& root : roots) {
        const std::string path = root + "." + name;
        auto [created, creationError] = createModule(path, name, nullptr);
        // With the roots "app.views" and "game.views", the name "LoginScene" is looked up as
        // "app.views.LoginScene" first, and only an unregistered path moves on to
        // "game.views.LoginScene" without a log line.
        if (created.status == eng::LookupStatus::NotFound) continue;
        auto view = std::dynamic_pointer_cast<ViewBase>(created.view);
        if (created.status == eng::LookupStatus::Found && view) return {view, {}};
        // The view exists but could not be built: that failure is the answer, no other root.
        if (!creationError.empty()) return {nullptr, creationError};
        // Reached when the module exists but gave no ViewBase and no creation failure; it is
        // logged and the next root still gets its turn.
        eng::log::error("load view error: " + (created.error.empty() ? path + " did not yield a view" : created.error));
    }
    std::string joined;
    for (std::size_t i = 0; i < roots.size(); ++i) joined += (i ? "," : "") + roots[i];
    return {nullptr,
            "AppBase:createView() - not found view " + inQuotes(name) + " in search paths " + inQuotes(joined)};
}

ViewResult AppBase::enterAnyScene(const std::string& modulePath, const eng::Value& info, const std::string& transition,
                                  float time, const eng::Value& more) {
    auto [created, creationError] = createModule(modulePath, modulePath, info);
    auto view = std::dynamic_pointer_cast<ViewBase>(created.view);
    if (!view) {
        // The factory's own reason comes first, because the registry's result need not say why the
        // layout failed.
        if (!creationError.empty()) return {nullptr, creationError};
        std::string why = created.error;
        if (why.empty())
            why = created.status == eng::LookupStatus::NotFound ? "module not found" : "module did not yield a view";
        return {nullptr, "AppBase:enterAnyScene() - " + inQuotes(modulePath) + ": " + why};
    }
    view->showWithScene(transition, time, more);
    return {view, {}};
}

void registerViewFactory(const std::string& modulePath,
                         std::function<ViewResult(AppBase*, const std::string&, const eng::Value&)> make) {
    eng::ModuleRegistry::instance().registerModule(
        modulePath,
        [make = std::move(make), modulePath](const std::any& app, const std::string& name,
                                             const eng::Value& info) -> std::shared_ptr<eng::Node> {
            // The pointer form of any_cast gives null for another type instead of throwing, so the
            // factory then runs with a null application.
            AppBase* const* a = std::any_cast<AppBase*>(&app);
            auto made = make(a ? *a : nullptr, name, info);
            if (!made.error.empty()) {
                eng::log::error(made.error);
                // The factory can return only a node, so the reason travels through the
                // application, where createModule collects it after the call.
                if (a && *a) (*a)->creationFailed(made.error);
            }
            return made.view;
        });
}
