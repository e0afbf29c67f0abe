#pragma once

#include <filesystem>

namespace tamarel::test {

// Writes a fresh key and a one-hour self-signed certificate for "localhost" as PEM files.
void writeSelfSignedCertificate(const std::filesystem::path &certificate, const std::filesystem::path &key);

} // namespace tamarel::test
