#include "server/orgs/Rights.h"

#include "server/core/ApiError.h"

namespace tamarel::server::orgs {

bool hasRight(const Membership &member, std::string_view module, Action action)
{
    if (member.role == "owner" || member.role == "admin") {
        return true;
    }
    if (action == Action::View) {
        return true;
    }
    const bool salesModule = module == "enquiries" || module == "quotes" || module == "sales_orders";
    return member.role == "sales_rep" && salesModule && (action == Action::Add || action == Action::Edit);
}

void requireRight(const Membership &member, std::string_view module, Action action)
{
    if (!hasRight(member, module, action)) {
        throw ApiError::forbidden();
    }
}

} // namespace tamarel::server::orgs
