/*
 * Wraps libsodium for base64 without padding, hex, random bytes and keyed hashing, and builds
 * record ids, one-time codes and link tokens from those pieces.
 */
#include "server/core/Encoding.h"

#include <chrono>

#include <sodium.h>

namespace tamarel::server {

namespace {
constexpr int kVariant = sodium_base64_VARIANT_ORIGINAL_NO_PADDING;
}

std::string base64Encode(std::string_view bytes)
{
    // The encoded length libsodium reports includes a terminating NUL, which is written into the
    // string and trimmed below.
    std::string out(sodium_base64_encoded_len(bytes.size(), kVariant), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(),
                      kVariant);
    out.resize(out.size() - 1); // the terminating NUL
    return out;
}

std::optional<std::string> base64Decode(std::string_view text)
{
    // Padding is stripped because the no-padding variant would reject it, so padded and unpadded
    // input both decode.
    while (!text.empty() && text.back() == '=') {
        text.remove_suffix(1);
    }
    std::string out(text.size() * 3 / 4 + 3, '\0');
    std::size_t length = 0;
    const char *end = nullptr;
    // With no characters to ignore, parsing stops at the first one outside the alphabet; the end
    // check turns such a stop into a failure instead of a truncated result.
    if (sodium_base642bin(reinterpret_cast<unsigned char *>(out.data()), out.size(), text.data(), text.size(), nullptr,
                          &length, &end, kVariant) != 0 ||
        end != text.data() + text.size()) {
        return std::nullopt;
    }
    out.resize(length);
    return out;
}

std::string hexEncode(std::string_view bytes)
{
    std::string out(bytes.size() * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size());
    out.pop_back();
    return out;
}

std::string randomBytes(std::size_t count)
{
    std::string out(count, '\0');
    randombytes_buf(out.data(), count);
    return out;
}

std::string randomId()
{
    // Milliseconds first, so that rows made together land on the same pages of
    // every index keyed by id instead of scattering across them.
    const auto now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    // The first 6 of the 12 random bytes are overwritten with the low 48 bits of the time, most
    // significant first, so ids sort by creation millisecond.
    auto bytes = randomBytes(12);
    for (int i = 0; i < 6; ++i) {
        bytes[static_cast<std::size_t>(i)] = static_cast<char>((now >> (8 * (5 - i))) & 0xff);
    }
    return hexEncode(bytes);
}

std::string randomDigits(int count)
{
    std::string out;
    for (int i = 0; i < count; ++i) {
        // randombytes_uniform avoids the bias that taking a random byte modulo 10 would give.
        out.push_back(static_cast<char>('0' + randombytes_uniform(10)));
    }
    return out;
}

std::string randomToken()
{
    return hexEncode(randomBytes(32));
}

std::string keyedHash(std::string_view key, std::string_view message)
{
    unsigned char digest[32];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char *>(message.data()), message.size(),
                       key.empty() ? nullptr : reinterpret_cast<const unsigned char *>(key.data()), key.size());
    return hexEncode({reinterpret_cast<const char *>(digest), sizeof digest});
}

} // namespace tamarel::server
