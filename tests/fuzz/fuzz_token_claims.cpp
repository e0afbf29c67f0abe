// Feeds arbitrary bytes through the bearer token's expiry reader.
#include "core/session/TokenClaims.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString token = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    tamarel::core::tokenExpired(token, 0);
    return 0;
}
