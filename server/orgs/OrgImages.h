#pragma once

#include <cstddef>
#include <string>

namespace tamarel::server::orgs {

// The letterhead and the stamp: PNG or JPEG files of at most 3 MiB and 2 MiB,
// sent as base64 data URLs.
inline constexpr std::size_t kLetterheadBytes = 3 * 1024 * 1024;
inline constexpr std::size_t kStampBytes = 2 * 1024 * 1024;

// The request body a data URL of `imageBytes` fits in, with room for the other fields.
constexpr std::size_t imageBodyLimit(std::size_t imageBytes)
{
    return (imageBytes + 2) / 3 * 4 + 64 * 1024;
}

// Refuses (400 naming `field`) anything but a PNG or JPEG data URL whose bytes
// are what it says, and (413 with `tooLarge`) one above `maxBytes`. An empty
// text is allowed: it removes the image.
void checkImage(const std::string &dataUrl, std::size_t maxBytes, const char *field, const char *tooLarge);

} // namespace tamarel::server::orgs
