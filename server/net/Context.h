#pragma once

#include "server/core/Identity.h"
#include "server/core/Services.h"
#include "server/net/Http.h"
#include "server/net/Router.h"
#include "server/net/Url.h"
#include "server/store/Database.h"

#include <QJsonObject>

#include <optional>
#include <string>

namespace tamarel::server::net {

// Everything a handler knows about its request. The dispatcher fills in the
// principal and the membership before the handler runs, as the route's access demands.
class Context {
public:
    Context(const HttpRequest &request, Services &services, PathParams params, QueryItems query, QJsonObject body);

    const HttpRequest &request() const { return request_; }
    Services &services() const { return services_; }

    // A :param of the route pattern.
    const std::string &param(std::string_view name) const;
    std::optional<std::string> query(std::string_view name) const;
    const QueryItems &queryItems() const { return query_; }
    // The JSON object sent; an empty object when the request had no body.
    const QJsonObject &body() const { return body_; }

    const Principal &user() const;
    const Membership &membership() const;
    const std::string &orgId() const { return membership().orgId; }

    void setUser(Principal user) { user_ = std::move(user); }
    void setMembership(Membership membership) { membership_ = std::move(membership); }

    // Reads in the request's open transaction when the route is read-only, else in one of its own.
    template <class Work> auto read(Work &&work) const
    {
        if (shared_) {
            return work(*shared_);
        }
        return services_.db.read(std::forward<Work>(work));
    }

    // While it lives, Context::read uses `session`.
    class SharedRead {
    public:
        SharedRead(Context &context, store::Session &session)
            : context_(context)
        {
            context_.shared_ = &session;
        }
        ~SharedRead() { context_.shared_ = nullptr; }
        SharedRead(const SharedRead &) = delete;
        SharedRead &operator=(const SharedRead &) = delete;

    private:
        Context &context_;
    };

private:
    const HttpRequest &request_;
    Services &services_;
    PathParams params_;
    QueryItems query_;
    QJsonObject body_;
    std::optional<Principal> user_;
    std::optional<Membership> membership_;
    store::Session *shared_ = nullptr;
};

} // namespace tamarel::server::net
