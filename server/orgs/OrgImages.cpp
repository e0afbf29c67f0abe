/*
 * Checks an image sent as a data URL. The prefix selects PNG or JPEG, the base64 payload is
 * decoded, the decoded bytes must begin with that format's signature, and their size must not
 * exceed maxBytes. A wrong format raises an invalid-field error on the named field; an oversize
 * image raises 413 with the caller's message.
 */
#include "server/orgs/OrgImages.h"

#include "server/core/ApiError.h"
#include "server/core/Encoding.h"

#include <string_view>

namespace tamarel::server::orgs {

namespace {

constexpr std::string_view kPngPrefix = "data:image/png;base64,";
constexpr std::string_view kJpegPrefix = "data:image/jpeg;base64,";
constexpr std::string_view kJpgPrefix = "data:image/jpg;base64,";
constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";
constexpr std::string_view kJpegSignature = "\xff\xd8\xff";

} // namespace

void checkImage(const std::string &dataUrl, std::size_t maxBytes, const char *field, const char *tooLarge)
{
    // An empty string means no image and is accepted.
    if (dataUrl.empty()) {
        return;
    }
    const std::string_view text(dataUrl);
    std::string_view signature;
    std::string_view encoded;
    if (text.starts_with(kPngPrefix)) {
        signature = kPngSignature;
        encoded = text.substr(kPngPrefix.size());
    } else if (text.starts_with(kJpegPrefix) || text.starts_with(kJpgPrefix)) {
        signature = kJpegSignature;
        // Both JPEG prefixes end at their first ',', so one substring handles "jpeg" and "jpg".
        encoded = text.substr(text.find(',') + 1);
    } else {
        throw ApiError::invalidField(field, "must be a PNG or JPEG image");
    }
    const auto bytes = base64Decode(encoded);
    // A failed decode or a mismatched signature gets the same error as a wrong prefix, so a PNG
    // labelled as jpeg is refused.
    if (!bytes || !bytes->starts_with(signature)) {
        throw ApiError::invalidField(field, "must be a PNG or JPEG image");
    }
    // The limit applies to the decoded bytes, not to the base64 text, which is about a third
    // larger.
    if (bytes->size() > maxBytes) {
        throw ApiError(413, tooLarge);
    }
}

} // namespace tamarel::server::orgs
