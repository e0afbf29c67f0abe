#pragma once

#include "server/core/Identity.h"

#include <string_view>

namespace tamarel::server::orgs {

enum class Action { View, Add, Edit, Delete, Export };

// The one place that decides what a member may do in a module ("invoices",
// "customers" ...). Owners and admins may do everything; other roles get the
// default actions of their role.
bool hasRight(const Membership &member, std::string_view module, Action action);

// Throws ApiError 403 when the member may not.
void requireRight(const Membership &member, std::string_view module, Action action);

} // namespace tamarel::server::orgs
