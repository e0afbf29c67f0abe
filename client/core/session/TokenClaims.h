#pragma once

#include <QString>
#include <optional>

namespace tamarel::core {

// The expiry of a bearer token in milliseconds since 1970, read from the `exp`
// of its middle segment (standard base64, padding optional). A token that
// cannot be read, or carries no `exp`, has no known expiry.
std::optional<qint64> tokenExpiryMs(const QString &token);

// True when the token's expiry is known and `nowMs` is at or past it.
bool tokenExpired(const QString &token, qint64 nowMs);

} // namespace tamarel::core
