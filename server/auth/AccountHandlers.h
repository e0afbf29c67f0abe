#pragma once

#include "server/net/Http.h"

namespace tamarel::server::net {
class Context;
}

namespace tamarel::server::auth {

// The account calls: sign-up, sign-in with a one-time code for unknown devices,
// password reset by code, sign-out and password change.
net::HttpResponse signUp(net::Context &context);
net::HttpResponse signIn(net::Context &context);
net::HttpResponse verifyOtp(net::Context &context);
net::HttpResponse resendOtp(net::Context &context);
net::HttpResponse forgotPassword(net::Context &context);
net::HttpResponse resetPassword(net::Context &context);
net::HttpResponse signOut(net::Context &context);
net::HttpResponse changePassword(net::Context &context);

} // namespace tamarel::server::auth
