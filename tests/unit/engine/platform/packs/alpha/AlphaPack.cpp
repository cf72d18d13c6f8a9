// A test pack: built twice (installed and writable variants) under the same pack name "alpha".
// Each view is named "<variant>:<name>:<info tag>" so a test can see which build made it.
#include <memory>
#include <string>

#include "engine/platform/ModuleRegistry.h"
#include "engine/scene/Node.h"

namespace {
std::shared_ptr<eng::Node> view(const std::string& name) {
    auto node = eng::Node::create();
    node->setName(name);
    return node;
}
}  // namespace

ENG_PACK_ENTRY(registrar) {
    const std::string variant = PACK_VARIANT;
    registrar->add("alpha/layer/AlphaLayer",
                   [variant](const std::any&, const std::string& name, const eng::Value& info) {
                       return view(variant + ":" + name + ":" + info.value("tag", ""));
                   });
    registrar->add("alpha.only." + variant, [variant](const std::any&, const std::string&, const eng::Value&) {
        return view(variant + ":only");
    });
    return true;
}
