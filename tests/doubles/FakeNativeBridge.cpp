/*
 * Lists the method names of the recorded calls, oldest first, whichever call type each variant
 * holds.
 */
#include "tests/doubles/FakeNativeBridge.h"

namespace eng {

std::vector<std::string> FakeNativeBridge::methods() const {
    std::vector<std::string> names;
    for (const auto& c : _calls) {
        names.push_back(std::visit([](const auto& call) { return call.method; }, c));
    }
    return names;
}

}  // namespace eng
