#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tamarel::server::auth {

struct TokenClaims {
    std::string subject;        // users.id
    std::string tokenId;        // jti
    std::int64_t issuedAt = 0;  // seconds since 1970
    std::int64_t expiresAt = 0; // seconds since 1970
};

// Bearer tokens: header.payload.signature, each part standard base64 without
// padding; the payload is JSON with sub, iat, exp and jti (the client reads `exp`),
// the signature HMAC-SHA256 over "header.payload" with a key from the service secret.
class TokenSigner {
public:
    explicit TokenSigner(std::string_view secret);

    std::string sign(const TokenClaims &claims) const;
    // The claims of a well-formed token with a valid signature; expiry and
    // revocation are the caller's to check.
    std::optional<TokenClaims> verify(std::string_view token) const;

    // A 32-byte key for another use of the secret (device and code hashes),
    // independent of the signing key.
    std::string subkey(std::string_view purpose) const;

private:
    std::string key_;
    std::string secret_;
};

} // namespace tamarel::server::auth
