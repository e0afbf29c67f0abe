#pragma once

#include <QJsonObject>

#include <cstddef>

namespace tamarel::server::net {

// The longest text any field of a JSON body may hold, in characters, on routes
// with the usual body limit: longer than any name, address, note or letter. The
// routes that declare a larger body (images, imports) take texts up to that body.
inline constexpr std::size_t kMaxTextLength = 20000;

// Refuses (400, naming the field as `lines[2].desc`) the first text longer than
// `maxLength`, at any depth of the body.
void checkTextLengths(const QJsonObject &body, std::size_t maxLength);

} // namespace tamarel::server::net
