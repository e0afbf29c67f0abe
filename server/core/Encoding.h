#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tamarel::server {

// Standard base64 alphabet without padding: the client reads token payloads with
// the standard alphabet, so the service never emits the URL-safe one.
std::string base64Encode(std::string_view bytes);
std::optional<std::string> base64Decode(std::string_view text);

std::string hexEncode(std::string_view bytes);

// Random bytes from libsodium, and identifiers made of them.
std::string randomBytes(std::size_t count);
std::string randomId();              // 24 hex characters, the `_id` of every record: time first, then 48 random bits
std::string randomDigits(int count); // uniform decimal digits, for one-time codes
std::string randomToken();           // 32 random bytes as hex, for invitation and reset links

// Keyed BLAKE2b of `message`, hex: how secrets that must be looked up are stored.
std::string keyedHash(std::string_view key, std::string_view message);

} // namespace tamarel::server
