#pragma once
// Stepper views by module path ("." and "/" alike), for the "CUSTOM" view type; the two
// number views are there from the start. Packs add their own views here.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "client/common/control/ItemSelectViewInterfaceCtrl.h"

class ItemSelectViewRegistry {
public:
    using Factory = std::function<std::shared_ptr<ItemSelectViewInterfaceCtrl>(ItemSelectViewData data)>;

    static ItemSelectViewRegistry& instance();

    void add(std::string_view modulePath, Factory factory);
    void remove(std::string_view modulePath);
    // Null when nothing is registered under the path.
    std::shared_ptr<ItemSelectViewInterfaceCtrl> create(std::string_view modulePath, ItemSelectViewData data) const;

private:
    ItemSelectViewRegistry();
    std::map<std::string, Factory, std::less<>> _factories;
};
