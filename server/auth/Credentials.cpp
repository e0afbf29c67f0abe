/*
 * Checks and normalisers of sign-up text, all working on bytes with ASCII rules. Letters and
 * digits outside ASCII count as symbols in a password, are refused in a user id, and are left as
 * they are by lowerCase.
 */
#include "server/auth/Credentials.h"

#include <algorithm>

namespace tamarel::server::auth {

namespace {

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

std::string passwordProblem(std::string_view password)
{
    const bool upper = std::any_of(password.begin(), password.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    const bool lower = std::any_of(password.begin(), password.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    const bool digit = std::any_of(password.begin(), password.end(), isDigit);
    const bool symbol =
        std::any_of(password.begin(), password.end(), [](char c) { return !isAsciiLetter(c) && !isDigit(c); });
    // Length is tested together with the classes, so "Ab1!" fails even though it has all four. The
    // upper bound is checked only once these rules pass.
    if (password.size() < 6 || !upper || !lower || !digit || !symbol) {
        return "Password must be 6+ chars with uppercase, lowercase, number and a symbol";
    }
    if (password.size() > 256) {
        return "Password must be at most 256 characters";
    }
    return {};
}

std::string userIdProblem(std::string_view userId)
{
    const bool plain = std::all_of(userId.begin(), userId.end(), [](char c) {
        return isAsciiLetter(c) || isDigit(c) || c == '.' || c == '_' || c == '-';
    });
    if (userId.size() < 3 || userId.size() > 64 || !plain) {
        return "User ID must be 3 to 64 letters, digits, '.', '_' or '-'";
    }
    return {};
}

std::string emailProblem(std::string_view email)
{
    const auto at = email.find('@');
    const bool spaced = std::any_of(email.begin(), email.end(), [](unsigned char c) { return c <= ' '; });
    const bool shaped = at != std::string_view::npos && at > 0 && email.find('@', at + 1) == std::string_view::npos &&
                        email.find('.', at + 2) != std::string_view::npos && email.back() != '.';
    if (!shaped || spaced || email.size() > 254) {
        return "Enter a valid email";
    }
    return {};
}

std::string lowerCase(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : static_cast<char>(c);
    });
    return out;
}

std::string trimmed(std::string_view text)
{
    // Only space, tab, CR and LF are trimmed; an all-blank text gives an empty string.
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

bool isTrustableDevice(std::string_view deviceId)
{
    return deviceId.size() >= 16 && deviceId != "dev-fallback";
}

} // namespace tamarel::server::auth
