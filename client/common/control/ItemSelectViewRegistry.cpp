/*
 * Makes stepper views by name from a map of factories. Every path is normalised before it touches
 * the map, on adding, removing and creating alike, so one view has one key however its path is
 * written.
 */
#include "client/common/control/ItemSelectViewRegistry.h"

#include "client/common/control/ItemSelectView/ItemSelectViewTextCtrl.h"
#include "engine/platform/ModuleRegistry.h"

ItemSelectViewRegistry& ItemSelectViewRegistry::instance() {
    // Built on first use; the constructor fills it through its own add, since calling instance()
    // from there would re-enter this initialisation.
    static ItemSelectViewRegistry registry;
    return registry;
}

ItemSelectViewRegistry::ItemSelectViewRegistry() {
    add(ItemSelectViewInterfaceCtrl::MODULE_PATH,
        [](ItemSelectViewData d) { return ItemSelectViewInterfaceCtrl::onCreate(std::move(d)); });
    add(ItemSelectViewNumCtrl::MODULE_PATH, [](ItemSelectViewData d) {
        return ItemSelectViewInterfaceCtrl::onCreate<ItemSelectViewNumCtrl>(std::move(d));
    });
    add(ItemSelectViewTextCtrl::MODULE_PATH, [](ItemSelectViewData d) {
        return ItemSelectViewInterfaceCtrl::onCreate<ItemSelectViewTextCtrl>(std::move(d));
    });
}

void ItemSelectViewRegistry::add(std::string_view modulePath, Factory factory) {
    // A path added twice keeps the later factory, so a built-in view can be replaced.
    _factories[eng::ModuleRegistry::normalise(modulePath)] = std::move(factory);
}

void ItemSelectViewRegistry::remove(std::string_view modulePath) {
    _factories.erase(eng::ModuleRegistry::normalise(modulePath));
}

std::shared_ptr<ItemSelectViewInterfaceCtrl> ItemSelectViewRegistry::create(std::string_view modulePath,
                                                                            ItemSelectViewData data) const {
    auto it = _factories.find(eng::ModuleRegistry::normalise(modulePath));
    // An empty factory counts as unregistered, because calling an empty std::function throws.
    if (it == _factories.end() || !it->second) return nullptr;
    return it->second(std::move(data));
}
