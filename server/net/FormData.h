#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamarel::server::net {

// One part of a multipart/form-data body.
struct FormPart {
    std::string name;
    std::optional<std::string> fileName; // present for file parts, possibly empty
    std::string contentType;             // lower case, without parameters; "text/plain" when not sent
    std::string body;

    bool isFile() const { return fileName.has_value(); }
};

// Parses a multipart/form-data body strictly: the boundary comes from
// `contentType`, the body starts with the first delimiter and ends with the
// closing one, and every part names itself with Content-Disposition: form-data.
// Nothing when any of that does not hold or there are more than `maxParts` parts.
std::optional<std::vector<FormPart>> parseFormData(std::string_view contentType, std::string_view body,
                                                   std::size_t maxParts = 16);

} // namespace tamarel::server::net
