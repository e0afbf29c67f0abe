/*
 * Issues and checks signed bearer tokens. The constructor hashes the service secret to a
 * fixed-size value and derives the signing key from it with a keyed hash over a purpose label, the
 * same way subkey derives every other key, so keys for different purposes differ. sign encodes a
 * fixed header and the claims as JSON and appends an HMAC-SHA256 of the two. verify checks the
 * shape, then the signature, then the header, and only then parses any JSON.
 */
#include "server/auth/TokenSigner.h"

#include "server/core/Encoding.h"
#include "server/core/Json.h"

#include <QJsonDocument>

#include <sodium.h>

namespace tamarel::server::auth {

namespace {

// libsodium's generic hash (BLAKE2b) of text, keyed by key, returning crypto_generichash_BYTES
// (32) raw bytes.
std::string digest(std::string_view key, std::string_view text)
{
    unsigned char out[crypto_generichash_BYTES];
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char *>(text.data()), text.size(),
                       reinterpret_cast<const unsigned char *>(key.data()), key.size());
    return {reinterpret_cast<const char *>(out), sizeof out};
}

std::string mac(const std::string &key, std::string_view text)
{
    unsigned char out[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256_state state;
    crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char *>(key.data()), key.size());
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char *>(text.data()), text.size());
    crypto_auth_hmacsha256_final(&state, out);
    return {reinterpret_cast<const char *>(out), sizeof out};
}

const std::string &encodedHeader()
{
    static const std::string header = base64Encode(R"({"alg":"HS256","typ":"JWT"})");
    return header;
}

} // namespace

// The raw secret is hashed without a key first, so secret_ has the same size whatever the secret's
// length. key_ is derived in the body, after secret_ has been set.
TokenSigner::TokenSigner(std::string_view secret)
    : secret_(digest({}, secret))
{
    key_ = subkey("token-signing");
}

std::string TokenSigner::subkey(std::string_view purpose) const
{
    return digest(secret_, purpose);
}

std::string TokenSigner::sign(const TokenClaims &claims) const
{
    const QJsonObject payload{{"sub", qs(claims.subject)},
                              {"iat", static_cast<double>(claims.issuedAt)},
                              {"exp", static_cast<double>(claims.expiresAt)},
                              {"jti", qs(claims.tokenId)}};
    std::string signedPart = encodedHeader() + "." + base64Encode(toJson(payload));
    const auto signature = base64Encode(mac(key_, signedPart));
    return signedPart + "." + signature;
}

std::optional<TokenClaims> TokenSigner::verify(std::string_view token) const
{
    const auto firstDot = token.find('.');
    const auto lastDot = token.rfind('.');
    // A token needs at least two dots. The 4096-character cap bounds the work done on a request
    // before any hashing.
    if (firstDot == std::string_view::npos || firstDot == lastDot || token.size() > 4096) {
        return std::nullopt;
    }
    const auto signedPart = token.substr(0, lastDot);
    const auto signature = base64Decode(token.substr(lastDot + 1));
    // The length check comes first, so sodium_memcmp, a constant-time compare, never reads past
    // either buffer. A mismatch returns before any part is decoded.
    if (!signature || signature->size() != crypto_auth_hmacsha256_BYTES ||
        sodium_memcmp(signature->data(), mac(key_, signedPart).data(), signature->size()) != 0) {
        return std::nullopt;
    }
    // The header must match the one sign writes byte for byte, so a token that names any other
    // algorithm is refused.
    if (token.substr(0, firstDot) != encodedHeader()) {
        return std::nullopt;
    }
    const auto payloadText = base64Decode(signedPart.substr(firstDot + 1));
    if (!payloadText) {
        return std::nullopt;
    }
    const auto document = QJsonDocument::fromJson(QByteArray::fromStdString(*payloadText));
    const auto payload = document.object();
    TokenClaims claims{ss(payload.value("sub").toString()), ss(payload.value("jti").toString()),
                       static_cast<std::int64_t>(payload.value("iat").toDouble()),
                       static_cast<std::int64_t>(payload.value("exp").toDouble())};
    // A missing or non-string sub or jti reads as empty, and a missing exp reads as 0, so such
    // tokens are refused. iat is not checked.
    if (claims.subject.empty() || claims.tokenId.empty() || claims.expiresAt <= 0) {
        return std::nullopt;
    }
    return claims;
}

} // namespace tamarel::server::auth
