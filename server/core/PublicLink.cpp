/*
 * Decides whether a public address is configured and builds customer-facing links on it, refusing
 * with 422 when there is none.
 */
#include "server/core/PublicLink.h"

#include "server/core/ApiError.h"

namespace tamarel::server {

bool hasPublicAddress(const Config &config)
{
    // An address made only of spaces and slashes, such as " / ", counts as none.
    return config.publicUrl.find_first_not_of(" /") != std::string::npos;
}

void requirePublicAddress(const Config &config)
{
    if (!hasPublicAddress(config)) {
        throw ApiError::unprocessable("Public links need Tamarel on a server: attach the PDF instead");
    }
}

std::string publicLink(const Config &config, const std::string &prefix, const std::string &token)
{
    requirePublicAddress(config);
    auto base = config.publicUrl;
    while (!base.empty() && base.back() == '/') {
        base.pop_back();
    }
    return base + "/" + prefix + "/public/" + token;
}

} // namespace tamarel::server
