#pragma once

#include "server/net/Http.h"

namespace tamarel::server::net {
class Context;
}

namespace tamarel::server::auth {

// GET /api/users/me: the signed-in account.
net::HttpResponse getProfile(net::Context &context);
// PUT /api/users/me with `email` (may be empty) and `currentPassword`: a new
// address gets a code and `data.pendingEmail`; an empty one is set at once.
net::HttpResponse updateProfile(net::Context &context);
// POST /api/users/me/email/confirm with `email` and `otp`: the new address is set.
net::HttpResponse confirmEmail(net::Context &context);
// GET /api/users/me/devices?deviceId=: the devices that skip the sign-in code.
net::HttpResponse listDevices(net::Context &context);
// DELETE /api/users/me/devices/:id: that device needs a code again.
net::HttpResponse forgetDevice(net::Context &context);

} // namespace tamarel::server::auth
