#pragma once

#include "server/core/Config.h"

#include <string>

namespace tamarel::server {

// Whether customers can reach this service: a team server names its public address;
// the service a single machine runs for itself answers no one else.
bool hasPublicAddress(const Config &config);

// 422 "Public links need Tamarel on a server: attach the PDF instead" without a public address.
void requirePublicAddress(const Config &config);

// Where a customer opens a shared document: the public address, then
// "/<prefix>/public/<token>". Refused as above without a public address.
std::string publicLink(const Config &config, const std::string &prefix, const std::string &token);

} // namespace tamarel::server
