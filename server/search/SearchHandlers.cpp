/*
 * The handler owns the kinds it was given. It trims `q`, treating a missing one as empty. Text
 * shorter than kMinQueryLength, counted in UTF-16 units, returns empty results without opening a
 * transaction. Otherwise the search runs in a read transaction. Every outcome answers 200.
 */
#include "server/search/SearchHandlers.h"

#include "server/core/Json.h"
#include "server/net/Context.h"
#include "server/net/Reply.h"
#include "server/store/Database.h"

#include <QJsonObject>

namespace tamarel::server::search {

net::Handler searchRecords(std::vector<SearchKind> kinds)
{
    return [kinds = std::move(kinds)](net::Context &context) {
        const auto text = ss(qs(context.query("q").value_or("")).trimmed());
        QJsonArray results;
        if (qs(text).size() >= static_cast<qsizetype>(kMinQueryLength)) {
            results = context.services().db.read([&](store::Session &session) {
                return searchOrganization(session, kinds, context.membership(), context.user(), text);
            });
        }
        return net::json(200, QJsonObject{{"results", results}});
    };
}

} // namespace tamarel::server::search
