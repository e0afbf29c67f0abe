/*
 * Walks a JSON request body and rejects the first string, array element or object key that is
 * longer than the limit, naming it by a path built during the descent. checkTextLengths starts at
 * the root with an empty path, and check recurses into arrays and objects. Numbers, booleans and
 * null are never checked.
 */
#include "server/net/TextLimits.h"

#include "server/core/ApiError.h"

#include <QJsonArray>

#include <string>

namespace tamarel::server::net {

namespace {

void check(const QJsonValue &value, const std::string &field, std::size_t maxLength)
{
    if (value.isString()) {
        // Length is QString::size, which counts UTF-16 code units, so a character outside the
        // Basic Multilingual Plane counts as two.
        if (static_cast<std::size_t>(value.toString().size()) > maxLength) {
            throw ApiError::invalidField(field, "is longer than " + std::to_string(maxLength) + " characters");
        }
    } else if (value.isArray()) {
        const auto array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i) {
            // Each element gets an index suffix, so element 2 of "lines" is reported as
            // "lines[2]".
            check(array.at(i), field + "[" + std::to_string(i) + "]", maxLength);
        }
    } else if (value.isObject()) {
        const auto object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            const auto key = it.key().toStdString();
            // The key is checked before its value is descended into, so a long key is reported
            // under the parent's path.
            if (static_cast<std::size_t>(it.key().size()) > maxLength) {
                throw ApiError::invalidField(field, "has a field name longer than " + std::to_string(maxLength) +
                                                        " characters");
            }
            // At the root the path is empty, so a top-level key "desc" stays "desc" and does not
            // become ".desc". Nested under lines[2], it becomes "lines[2].desc".
            check(it.value(), field.empty() ? key : field + "." + key, maxLength);
        }
    }
}

} // namespace

void checkTextLengths(const QJsonObject &body, std::size_t maxLength)
{
    check(body, {}, maxLength);
}

} // namespace tamarel::server::net
