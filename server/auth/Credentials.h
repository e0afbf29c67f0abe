#pragma once

#include <string>
#include <string_view>

namespace tamarel::server::auth {

// The checks of the sign-up and password forms, repeated by the service.
// Each returns the reason a value is refused, or an empty text.
std::string passwordProblem(std::string_view password);
std::string userIdProblem(std::string_view userId);
std::string emailProblem(std::string_view email);

std::string lowerCase(std::string_view text);
std::string trimmed(std::string_view text);

// Device ids that are too short to be random, or the client's fallback id, are
// never trusted to skip the one-time code.
bool isTrustableDevice(std::string_view deviceId);

} // namespace tamarel::server::auth
