// Request lines and bodies from outside, through the service's real route table:
// path splitting and decoding, matching, query parsing and the JSON body reader.
#include "server/app/Routes.h"
#include "server/core/ApiError.h"
#include "server/core/Json.h"
#include "server/net/Router.h"
#include "server/net/Url.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

const tamarel::server::net::Router &routes()
{
    // The router is a function-local static, so it is built once per process and every input is
    // matched against the same table; the comma expression in the next line lets `addRoutes` run
    // as part of a one-time static initialisation.
    static tamarel::server::net::Router router;
    static const bool filled = (tamarel::server::addRoutes(router), true);
    (void)filled;
    return router;
}

} // namespace

// Input: "<method> <target>\n<body>".
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace tamarel::server;
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    const auto lineEnd = input.find('\n');
    const auto line = input.substr(0, lineEnd);
    // With no newline the whole input is the request line and the body is empty.
    const auto body = lineEnd == std::string_view::npos ? std::string_view{} : input.substr(lineEnd + 1);
    const auto space = line.find(' ');
    const auto method = line.substr(0, space);
    // With no space the whole line is taken as the method and the target is empty.
    const auto target = space == std::string_view::npos ? std::string_view{} : line.substr(space + 1);

    const auto parts = net::splitTarget(target);
    const auto match = routes().match(method, parts.path);
    // A Found match must carry a handler; the trap makes the fuzzer report it as a crash.
    if (match.outcome == net::RouteMatch::Outcome::Found && match.route->handler == nullptr) {
        __builtin_trap();
    }
    routes().bodyLimit(method, parts.path);
    net::parseQuery(parts.query);
    try {
        // Body parsing may fail only as an ApiError carrying status 400; any other status traps,
        // and any other exception type escapes to the fuzzer.
        parseObject(body);
    } catch (const ApiError &error) {
        if (error.status() != 400) {
            __builtin_trap();
        }
    }
    return 0;
}
