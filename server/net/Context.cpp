/*
 * Answers a handler's questions about its request: path parameters and query items by a linear
 * scan that returns the first matching key, and the caller's user and membership, which throw API
 * errors when the dispatcher has not set them.
 */
#include "server/net/Context.h"

#include "server/core/ApiError.h"

namespace tamarel::server::net {

Context::Context(const HttpRequest &request, Services &services, PathParams params, QueryItems query, QJsonObject body)
    : request_(request)
    , services_(services)
    , params_(std::move(params))
    , query_(std::move(query))
    , body_(std::move(body))
{
}

const std::string &Context::param(std::string_view name) const
{
    for (const auto &[key, value] : params_) {
        if (key == name) {
            return value;
        }
    }
    // A name the route pattern lacks is a handler bug, not bad input, so it is a std::logic_error,
    // which the dispatcher answers with a 500.
    throw std::logic_error("Route has no parameter " + std::string(name));
}

std::optional<std::string> Context::query(std::string_view name) const
{
    for (const auto &[key, value] : query_) {
        if (key == name) {
            return value;
        }
    }
    return std::nullopt;
}

const Principal &Context::user() const
{
    if (!user_) {
        throw ApiError::unauthorized();
    }
    return *user_;
}

const Membership &Context::membership() const
{
    if (!membership_) {
        throw ApiError::forbidden("Choose an organization you are a member of");
    }
    return *membership_;
}

} // namespace tamarel::server::net
