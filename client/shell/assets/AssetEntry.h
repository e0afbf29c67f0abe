#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace tamarel::assets {

// One Brotli-compressed interface file of the embedded table.
struct AssetEntry {
    const char *path;
    const unsigned char *data;
    std::size_t size;
    std::size_t rawSize;
    std::uint64_t checksum; // FNV-1a of the uncompressed bytes
};

// The table compiled into the program, sorted by path.
std::span<const AssetEntry> embeddedAssetEntries();

} // namespace tamarel::assets
