#include "server/app/Routes.h"

#include "server/auth/AccountHandlers.h"
#include "server/net/Router.h"
#include "server/orgs/OrganizationHandlers.h"
#include "server/resources/Numbering.h"
#include "server/resources/ResourceHandlers.h"

namespace tamarel::server {

using net::Access;

// The handler table: method, path, handler, who may call, and the body limit
// where it differs from the default 1 MiB. Paths are matched literal segments
// first, then :params. Each resource declaration below stands for its list,
// get, create, update and delete routes. The realtime socket, GET /ws?token=,
// is served beside this table by the network server.
void addRoutes(net::Router &router)
{
    using resources::Resource;
    const net::Route routes[] = {
        // Accounts
        {"POST", "/api/auth/signup", auth::signUp, Access::Public},
        {"POST", "/api/auth/signin", auth::signIn, Access::Public},
        {"POST", "/api/auth/verify-otp", auth::verifyOtp, Access::Public},
        {"POST", "/api/auth/resend-otp", auth::resendOtp, Access::Public},
        {"POST", "/api/auth/forgot-password", auth::forgotPassword, Access::Public},
        {"POST", "/api/auth/reset-password", auth::resetPassword, Access::Public},
        {"POST", "/api/auth/signout", auth::signOut, Access::User},
        {"PUT", "/api/users/me/password", auth::changePassword, Access::User},

        // Organizations
        {"GET", "/api/organizations", orgs::listOrganizations, Access::User},
        {"POST", "/api/organizations", orgs::createOrganization, Access::User},
        {"GET", "/api/org/numbering/preview", resources::previewNumber, Access::Org},
    };
    for (const auto &route : routes) {
        router.add(route);
    }

    // Business records
    const auto customers = resources::addResource(router, Resource{.path = "customers",
                                                                   .kind = "customer",
                                                                   .module = "customers",
                                                                   .realtimeType = "customers_updated",
                                                                   .numberKey = "customer",
                                                                   .numberField = "customerCode"});
    router.add({"GET", "/api/customers/getcustomers", resources::listRecords(customers), Access::Org});
    router.add({"POST", "/api/customers/addcustomers", resources::createRecord(customers), Access::Org});
}

} // namespace tamarel::server
