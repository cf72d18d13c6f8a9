// A test pack: built twice (installed and writable variants) under the same pack name "alpha".
#include <memory>
#include <string>

#include "engine/platform/ModuleRegistry.h"

namespace {
// The test hands a std::string* as the application; each factory writes who made the view.
std::shared_ptr<eng::Node> note(const std::any& app, const std::string& what) {
    if (auto* out = std::any_cast<std::string*>(&app)) **out = what;
    return nullptr;
}
}  // namespace

HALL_PACK_ENTRY(registrar) {
    const std::string variant = PACK_VARIANT;
    registrar->add("alpha/layer/AlphaLayer", [variant](const std::any& app, const std::string& name, const eng::Value& info) {
        return note(app, variant + ":" + name + ":" + info.value("tag", ""));
    });
    registrar->add("alpha.only." + variant, [variant](const std::any& app, const std::string&, const eng::Value&) {
        return note(app, variant + ":only");
    });
    return true;
}
