#pragma once

#include <cstddef>
#include <cstdint>

namespace tamarel {

// 64-bit FNV-1a: a cheap integrity check for embedded data, not a security hash.
constexpr std::uint64_t fnv1a64(const unsigned char *data, std::size_t size)
{
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= data[i];
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

} // namespace tamarel
