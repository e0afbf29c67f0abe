/*
 * Table tests for reading a token's expiry. Each token is built as three dot-separated parts, with
 * a JSON payload base64-encoded in the middle. tokenExpiryMs must return the payload's exp in
 * seconds as milliseconds, or nullopt when exp is missing or not a number, the payload uses the
 * url-safe alphabet, there is only one segment, or the middle is not JSON. tokenExpired compares
 * that expiry with a time given in milliseconds.
 */
#include "core/session/TokenClaims.h"

#include <gtest/gtest.h>
#include <optional>

using tamarel::core::tokenExpired;
using tamarel::core::tokenExpiryMs;

namespace {

// Keeps the first and last segments fixed so only the payload differs between cases; options lets
// a case drop the trailing '=' padding.
QString tokenWithPayload(const QByteArray &json, QByteArray::Base64Options options = QByteArray::Base64Encoding)
{
    return QStringLiteral("eyJhbGciOiJIUzI1NiJ9.") + QString::fromLatin1(json.toBase64(options)) +
           QStringLiteral(".c2ln");
}

struct ExpiryCase {
    const char *name;
    QString token;
    std::optional<qint64> expiry;
};

class TokenExpiry : public testing::TestWithParam<ExpiryCase> {};

// Each case's name is streamed into the failure message, so a failing row can be told apart from
// the others.
TEST_P(TokenExpiry, ReadsExpFromTheMiddleSegment)
{
    EXPECT_EQ(tokenExpiryMs(GetParam().token), GetParam().expiry) << GetParam().name;
}

// An exp of 1700000000 must come back as 1700000000000, so exp is read as seconds and multiplied
// by 1000, whether or not the payload is padded.
INSTANTIATE_TEST_SUITE_P(
    Table, TokenExpiry,
    testing::Values(
        ExpiryCase{"padded", tokenWithPayload(R"({"sub":"u1","exp":1700000000})"), 1700000000000},
        ExpiryCase{"unpadded", tokenWithPayload(R"({"exp":1700000000})", QByteArray::OmitTrailingEquals), 1700000000000},
        ExpiryCase{"no exp", tokenWithPayload(R"({"sub":"u1"})"), std::nullopt},
        ExpiryCase{"exp not a number", tokenWithPayload(R"({"exp":"soon"})"), std::nullopt},
        // The payload ">>>?" encodes to "Pj4+Pw" in standard and "Pj4-Pw" in url-safe base64.
        ExpiryCase{"url-safe alphabet is not read", QStringLiteral("h.eyJleHAiOjF9Pj4-Pw.s"), std::nullopt},
        ExpiryCase{"one segment", QStringLiteral("opaque"), std::nullopt},
        ExpiryCase{"not json", QStringLiteral("h.bm90IGpzb24.s"), std::nullopt}));

TEST(TokenExpired, AtOrPastTheExpiry)
{
    // With exp 100 the expiry is 100000 ms. 99999 is still before it, 100000 already counts as
    // expired, and a token with no readable expiry is never expired, even at 2^50 ms.
    const QString token = tokenWithPayload(R"({"exp":100})");
    EXPECT_FALSE(tokenExpired(token, 99999));
    EXPECT_TRUE(tokenExpired(token, 100000));
    EXPECT_FALSE(tokenExpired(QStringLiteral("opaque"), 1LL << 50));
}

} // namespace
