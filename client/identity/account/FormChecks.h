#pragma once

#include <QString>

namespace tamarel::identity {

// "user@example.com" without spaces: something, "@", something, ".", something.
bool isEmailShaped(const QString &text);

// A one-time code as typed: digits only, at most six.
QString codeDigits(const QString &typed);

} // namespace tamarel::identity
