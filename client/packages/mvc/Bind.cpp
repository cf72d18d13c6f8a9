/*
 * Writes the log lines for widgets that a typed bind could not find or could not cast. Both share
 * the same opening text, which names the layout and the widget.
 */
#include "client/packages/mvc/Bind.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Log.h"

namespace mvc::detail {
namespace {

std::string readable(const std::type_info& type) {
    int status = 0;
    // The demangled name is allocated with malloc, so the pointer must release it with free.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    // "N3eng4NodeE" becomes "eng::Node"; if demangling fails, the raw name is logged instead.
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

std::string head(std::string_view layout, std::string_view name) {
    return "layout \"" + std::string(layout) + "\": widget \"" + std::string(name) + "\"";
}

}  // namespace

void reportMissing(std::string_view layout, std::string_view name) {
    eng::log::error(head(layout, name) + " not found");
}

void reportMistyped(std::string_view layout, std::string_view name, const std::type_info& wanted) {
    eng::log::error(head(layout, name) + " is not a " + readable(wanted));
}

}  // namespace mvc::detail
