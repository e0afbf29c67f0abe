/*
 * Turns one complete HTTP request into a response. plan() is asked as soon as the header arrives,
 * to choose the body limit and the threads. handle() later routes the request, parses the query
 * and JSON body, admits the caller by the route's access inside one read transaction, runs the
 * handler, and turns every exception into a failure response with its status. Public routes open
 * no transaction; read-only routes run their handler inside the admitting one, and other routes
 * run theirs after it has closed.
 */
#include "server/net/Dispatcher.h"

#include "server/core/ApiError.h"
#include "server/core/Json.h"
#include "server/net/Context.h"
#include "server/net/Reply.h"
#include "server/net/TextLimits.h"
#include "server/net/Url.h"
#include "server/store/Database.h"

#include <cstdio>

namespace tamarel::server::net {

namespace {

// Bodies are JSON unless they are uploads.
bool isJson(std::string_view contentType)
{
    // Any content type that is not multipart, including a missing one, is parsed as JSON when the
    // body is not empty.
    return !contentType.starts_with("multipart/");
}

std::string_view bearerToken(const HttpRequest &request)
{
    auto value = request.header("authorization");
    constexpr std::string_view scheme = "Bearer ";
    // A header of exactly "Bearer " or one with another scheme yields an empty token, which
    // admit() refuses as unauthenticated.
    if (value.size() <= scheme.size() || !value.starts_with(scheme)) {
        return {};
    }
    value.remove_prefix(scheme.size());
    return value;
}

} // namespace

Dispatcher::Dispatcher(const Router &router, Gatekeeper &gatekeeper, Services &services)
    : router_(router)
    , gatekeeper_(gatekeeper)
    , services_(services)
{
}

std::optional<Principal> Dispatcher::authenticate(std::string_view token) const
{
    // Opens its own read transaction; the WebSocket upgrade uses this because it does not go
    // through route().
    return services_.db.read([&](store::Session &session) { return gatekeeper_.authenticate(session, token); });
}

Dispatcher::Plan Dispatcher::plan(std::string_view method, std::string_view target) const
{
    const auto found = router_.match(method, splitTarget(target).path);
    if (!found.route) {
        // An unknown path or method gets the default plan, so the session still reads the body and
        // route() then answers 404 or 405.
        return {};
    }
    const auto &route = *found.route;
    auto runs = route.runs;
    // A route that asks to answer on the io thread keeps that only when it is read-only and the
    // database's reads never block, since a blocking call there holds up the thread's other
    // connections; anything else moves to the workers.
    if (runs == Runs::AtOnce && !(route.readOnly && services_.db.readsNeverWait())) {
        runs = Runs::OnWorkers;
    }
    return {route.bodyLimit, runs};
}

HttpResponse Dispatcher::handle(const HttpRequest &request) const
{
    try {
        return route(request);
    } catch (const ApiError &error) {
        return failure(error.status(), error.what(), error.field());
    } catch (const store::UniqueViolation &) {
        return failure(409, "A record with the same unique value already exists");
    } catch (const std::exception &error) {
        // The reason stays in the service's log; the caller learns only that it failed.
        std::fprintf(stderr, "tamarel-server: %s %s failed: %s\n", request.method.c_str(),
                     std::string(splitTarget(request.target).path).c_str(), error.what());
        return failure(500, "Something went wrong on the server. Please try again.");
    }
}

HttpResponse Dispatcher::route(const HttpRequest &request) const
{
    const auto target = splitTarget(request.target);
    auto found = router_.match(request.method, target.path);
    switch (found.outcome) {
    case RouteMatch::Outcome::BadPath:
        throw ApiError::badRequest("Malformed request path");
    case RouteMatch::Outcome::NoPath:
        throw ApiError::notFound("No such endpoint");
    case RouteMatch::Outcome::NoMethod:
        throw ApiError(405, "Method not allowed");
    case RouteMatch::Outcome::Found:
        break;
    }
    auto query = parseQuery(target.query);
    if (!query) {
        throw ApiError::badRequest("Malformed query string");
    }
    const auto &matched = *found.route;
    QJsonObject body;
    if (!request.body.empty() && isJson(request.header("content-type"))) {
        body = parseObject(request.body);
        // Routes that allow more than the default body are checked against their own body limit;
        // all others against kMaxTextLength.
        checkTextLengths(body, matched.bodyLimit > kDefaultBodyLimit ? matched.bodyLimit : kMaxTextLength);
    }

    Context context(request, services_, std::move(found.params), std::move(*query), std::move(body));
    if (matched.access == Access::Public) {
        return matched.handler(context);
    }
    // The caller is admitted in one read transaction; a read-only handler reads in it too.
    auto response = services_.db.read([&](store::Session &session) -> std::optional<HttpResponse> {
        admit(context, session, matched.access);
        // Writing routes return nothing here, so the read transaction closes before their handler
        // runs outside it.
        if (!matched.readOnly) {
            return std::nullopt;
        }
        // Points Context::read at this session while the handler runs; the guard clears it again
        // before the transaction ends.
        const Context::SharedRead shared(context, session);
        return matched.handler(context);
    });
    return response ? std::move(*response) : matched.handler(context);
}

void Dispatcher::admit(Context &context, store::Session &session, Access access) const
{
    const auto token = bearerToken(context.request());
    if (token.empty()) {
        throw ApiError::unauthorized();
    }
    auto user = gatekeeper_.authenticate(session, token);
    if (!user) {
        throw ApiError::unauthorized("Your session has expired. Please log in again.");
    }
    context.setUser(std::move(*user));
    if (access == Access::Org || access == Access::OrgInPath) {
        const auto orgId =
            access == Access::Org ? std::string(context.request().header("x-org-id")) : context.param("id");
        // An empty org id, for example a missing x-org-id header, is refused without asking the
        // gatekeeper.
        auto membership = orgId.empty() ? std::nullopt : gatekeeper_.admit(session, context.user(), orgId);
        if (!membership) {
            throw ApiError::forbidden("You are not a member of this organization");
        }
        context.setMembership(std::move(*membership));
    }
}

} // namespace tamarel::server::net
