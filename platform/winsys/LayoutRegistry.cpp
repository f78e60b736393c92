/*
 * Maps layout names to builder functions for OpenWindow to look up.
 */
#include "platform/winsys/LayoutRegistry.h"

#include <map>
#include <string>

namespace {

std::map<std::string, LayoutBuilder, std::less<>>& Layouts() {
    // Built on first use, so a registration made during static initialisation already finds a
    // constructed map.
    static std::map<std::string, LayoutBuilder, std::less<>> layouts;
    return layouts;
}

}  // namespace

void RegisterLayout(std::string_view layoutName, LayoutBuilder build) {
    Layouts()[std::string(layoutName)] = build;
}

LayoutBuilder FindLayout(std::string_view layoutName) {
    const auto found = Layouts().find(layoutName);
    return found == Layouts().end() ? nullptr : found->second;
}
