#pragma once

#include <QLatin1StringView>
#include <span>

namespace tamarel::rights {

// The five actions a role may hold in a module.
inline constexpr QLatin1StringView kActions[] = {
    QLatin1StringView("view"), QLatin1StringView("add"), QLatin1StringView("edit"), QLatin1StringView("delete"),
    QLatin1StringView("export")};

struct ModuleKey {
    QLatin1StringView key;
    QLatin1StringView label;
    QLatin1StringView group;
};

// Every permission module, in display order.
std::span<const ModuleKey> moduleKeys();

bool isModuleKey(QStringView key);
bool isAction(QStringView action);

} // namespace tamarel::rights
