/*
 * Keeps the ledger in step with each save of a kind that books. A table maps such kinds to the
 * statuses that count as booked and the function that posts them; keepBooks compares the record
 * before and after the save and reverses, books or does both, all in the caller's session.
 */
#include "server/documents/DocumentBooks.h"

#include "server/core/Json.h"
#include "server/documents/DocumentHeader.h"
#include "server/documents/Postings.h"
#include "server/finance/ExchangeRates.h"
#include "server/ledger/Journal.h"

#include <algorithm>
#include <array>
#include <functional>

namespace tamarel::server::documents {

namespace {

using Book = std::function<std::string(store::Session &, const Actor &, const DocumentKind &, const QJsonObject &,
                                       const PricedDocument &, std::int64_t, const std::string &)>;

struct BookedKind {
    const char *kind;
    std::vector<std::string> bookedStatuses;
    Book book;
};

const std::vector<BookedKind> &bookedKinds()
{
    // Only bills book here; a status outside the listed ones, such as draft, posts nothing.
    static const std::vector<BookedKind> kinds = {
        {"bill", {"open", "partial", "paid", "overdue"}, bookPurchase},
    };
    return kinds;
}

// The fields whose change alters what a document books.
constexpr std::array kBookedFields{"lineItems", "items",         "totals",     "shippingCharges",  "adjustment",
                                   "currency",  "exchangeRate",  "customerId", "vendorId",         "issueDate",
                                   "billDate",  "rcmApplicable", "rcmType",    "expenseAccountId", "placeOfSupply"};

bool bookedFieldsDiffer(const QJsonObject &before, const QJsonObject &after)
{
    return std::any_of(kBookedFields.begin(), kBookedFields.end(), [&](const char *field) {
        // A field absent from both records compares equal, so only real changes trigger a rebook.
        return before.value(QLatin1String(field)) != after.value(QLatin1String(field));
    });
}

bool isBooked(const BookedKind &kind, const QJsonObject &record)
{
    const auto status = ss(record.value("status").toString());
    return std::find(kind.bookedStatuses.begin(), kind.bookedStatuses.end(), status) != kind.bookedStatuses.end();
}

} // namespace

void keepBooks(store::Session &session, const DocumentKind &kind, const Actor &actor, const QJsonObject *before,
               const QJsonObject &record, const PricedDocument &priced)
{
    const auto found = std::find_if(bookedKinds().begin(), bookedKinds().end(),
                                    [&](const BookedKind &booked) { return booked.kind == kind.kind; });
    if (found == bookedKinds().end()) {
        return;
    }
    // A new document has no before record, so it can only book, never reverse.
    const bool wasBooked = before && isBooked(*found, *before);
    const bool booked = isBooked(*found, record);
    const bool changed = wasBooked && booked && bookedFieldsDiffer(*before, record);
    const auto header = headerOf(kind, record);
    const auto &id = header.id;
    const auto &number = header.number;
    // Example: a bill going from open to void is reversed with refType "bill_void"; open to paid
    // with equal booked fields does nothing; an open bill whose totals change is reversed as
    // "bill_change" and booked again. The reversal is dated by the UAE day of the save, not the
    // document date.
    if (wasBooked && (!booked || changed)) {
        ledger::JournalEntry reversal;
        reversal.date = finance::uaeDay(actor.now);
        reversal.refType = kind.kind + (booked ? "_change" : "_void");
        reversal.refId = id;
        reversal.reference = number;
        reversal.description = (booked ? "Change of " : "Void of ") + kind.kind + " " + number;
        reversal.createdBy = actor.userId;
        ledger::reverseEntries(session, actor.orgId, kind.kind, id, reversal, actor.now);
    }
    // Booking comes after the reversal so the old entries are cancelled before the new ones stand
    // beside them.
    if (booked && (!wasBooked || changed)) {
        const auto rate = exchangeRateOf(session, actor.orgId, record, true);
        found->book(session, actor, kind, record, priced, rate, kind.kind);
    }
}

} // namespace tamarel::server::documents
