#pragma once

#include <stdexcept>
#include <string>

namespace tamarel::server {

// A refusal with an honest status code. Thrown anywhere below a handler and turned
// into `{message, error}` by the dispatcher; `field` names the offending field of a 400.
class ApiError : public std::runtime_error {
public:
    ApiError(int status, std::string message, std::string field = {})
        : std::runtime_error(message)
        , status_(status)
        , field_(std::move(field))
    {
    }

    int status() const { return status_; }
    const std::string &field() const { return field_; }

    static ApiError badRequest(std::string message) { return {400, std::move(message)}; }
    static ApiError invalidField(const std::string &field, const std::string &why)
    {
        return {400, field + ": " + why, field};
    }
    static ApiError unauthorized(std::string message = "Authentication required") { return {401, std::move(message)}; }
    static ApiError forbidden(std::string message = "You do not have permission to do this")
    {
        return {403, std::move(message)};
    }
    static ApiError notFound(std::string message = "Not found") { return {404, std::move(message)}; }
    static ApiError conflict(std::string message) { return {409, std::move(message)}; }
    static ApiError unprocessable(std::string message) { return {422, std::move(message)}; }
    static ApiError tooManyRequests(std::string message = "Too many attempts. Please wait a few minutes and try again.")
    {
        return {429, std::move(message)};
    }

private:
    int status_;
    std::string field_;
};

} // namespace tamarel::server
