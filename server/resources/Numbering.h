#pragma once

#include "server/net/Http.h"
#include "server/store/Session.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cstdint>
#include <string>

namespace tamarel::server::net {
class Context;
}

namespace tamarel::server::resources {

// Document numbers and codes, formed from pieces ("literal", "year", "month",
// "day", "sequence"). The organization's formats are its settings document's
// `numberingFormats` (organizations.body.settings); a kind without one uses its
// default. The counter restarts each period named by a year, month or day piece
// before it, the period always being a whole date (a month piece counts per
// month of each year); the date is the UAE's (UTC+4).

// The default pieces of a numbering key; empty for an unknown key.
QJsonArray defaultFormat(const std::string &key);

struct CivilDate {
    int year;
    int month;
    int day;
};
CivilDate uaeDate(std::int64_t nowMs);

// The number the pieces give for a counter value, and the counter that serves them.
std::string formNumber(const QJsonArray &segments, std::int64_t value, const CivilDate &date);
std::string counterKey(const std::string &key, const QJsonArray &segments, const CivilDate &date);

// Quotes numbered by signatory ("INITIALS/MMYY/MM##"): the initials of the
// quote's signatory, else of its salesperson; empty when it names neither.
std::string signatoryInitials(const QJsonObject &quote);
std::string signatoryNumber(const std::string &initials, std::int64_t value, const CivilDate &date);

// Takes the next number of `key` for `record`, a new record of `kind`, skipping
// any the organization already holds, inside the caller's transaction: a
// rolled-back create gives its number back. Quotes follow their signatory when
// the organization numbers them so.
std::string takeNumber(store::Session &session, const std::string &orgId, const std::string &key,
                       const std::string &kind, std::int64_t nowMs, const QJsonObject &record = {});

// GET /api/org/numbering/preview?key=...: `data.number`, the next number, not taken.
net::HttpResponse previewNumber(net::Context &context);

} // namespace tamarel::server::resources
