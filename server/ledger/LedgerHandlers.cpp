/*
 * HTTP handlers for listing journal entries, posting a manual entry, and entering or reversing
 * opening balances. Each checks the member's rights first, then does its work inside a database
 * read or write. After a write, each publishes change events on the hub for the organization.
 * Entries come back as JSON built by entriesWhere, which folds the joined entry, line and account
 * rows into one object per entry.
 */
#include "server/ledger/LedgerHandlers.h"

#include "common/money/Fils.h"
#include "server/core/ApiError.h"
#include "server/core/Clock.h"
#include "server/core/Json.h"
#include "server/ledger/ManualEntries.h"
#include "server/ledger/Periods.h"
#include "server/net/Context.h"
#include "server/net/Hub.h"
#include "server/net/Reply.h"
#include "server/orgs/Rights.h"
#include "server/store/Database.h"

#include <QJsonArray>

namespace tamarel::server::ledger {

namespace {

double amountOf(std::int64_t fils)
{
    // Converts through money::fromFils only for output; the running totals below stay in integer
    // fils.
    return money::fromFils(fils);
}

// The entries a condition on `e` (journal_entries) selects, newest first, each with
// its lines and totals. `where` is one of this file's conditions, never outside text.
QJsonArray entriesWhere(store::Session &session, const std::string &where, const std::vector<store::Value> &params)
{
    // The rows of one entry must be contiguous for the folding below; e.id after date and creation
    // time stops two entries with equal times from interleaving. The inner joins leave out entries
    // that have no lines.
    const auto rows = session.query(
        "SELECT e.id, e.entry_number, e.entry_date, e.reference, e.description, e.ref_type, a.id, a.code, a.name, "
        "l.debit_fils, l.credit_fils, l.description FROM journal_entries e "
        "JOIN journal_lines l ON l.entry_id = e.id JOIN ledger_accounts a ON a.id = l.account_id WHERE " +
            where + " ORDER BY e.entry_date DESC, e.created_at DESC, e.id, l.line_no",
        params);
    QJsonArray entries;
    QJsonObject entry;
    QJsonArray lines;
    std::int64_t debit = 0;
    std::int64_t credit = 0;
    // Appends the entry being built with its lines and totals; the empty check stops an empty
    // object being added before the first row or when no row matched.
    const auto close = [&] {
        if (!entry.isEmpty()) {
            entry.insert("lines", lines);
            entry.insert("totalDebit", amountOf(debit));
            entry.insert("totalCredit", amountOf(credit));
            entries.append(entry);
        }
    };
    for (const auto &row : rows) {
        // A new entry id starts a new object and resets the lines and both totals.
        if (entry.value("_id").toString() != qs(row.text(0))) {
            close();
            entry = QJsonObject{{"_id", qs(row.text(0))},         {"entryNumber", qs(row.text(1))},
                                {"date", qs(row.text(2))},        {"reference", qs(row.text(3))},
                                {"description", qs(row.text(4))}, {"refType", qs(row.text(5))}};
            lines = {};
            debit = credit = 0;
        }
        debit += row.integer(9);
        credit += row.integer(10);
        lines.append(QJsonObject{{"accountId", qs(row.text(6))},
                                 {"accountCode", qs(row.text(7))},
                                 {"accountName", qs(row.text(8))},
                                 {"debit", amountOf(row.integer(9))},
                                 {"credit", amountOf(row.integer(10))},
                                 {"description", qs(row.text(11))}});
    }
    // Flushes the last entry, which no later row would close.
    close();
    return entries;
}

QJsonObject entryById(store::Session &session, const std::string &orgId, const std::string &id)
{
    // Called inside the same write as the posting, so the entry just written is read back with its
    // lines and account names.
    return entriesWhere(session, "e.org_id = ? AND e.id = ?", {orgId, id}).first().toObject();
}

void addDateCondition(net::Context &context, const char *name, const char *condition, std::string &where,
                      std::vector<store::Value> &params)
{
    const auto date = context.query(name);
    // A missing or empty parameter adds no condition; a malformed date throws before any query
    // runs.
    if (!date || date->empty()) {
        return;
    }
    if (!isCalendarDate(*date)) {
        throw ApiError::invalidField(name, "must be a date written YYYY-MM-DD");
    }
    where += condition;
    params.emplace_back(*date);
}

} // namespace

net::HttpResponse listJournalEntries(net::Context &context)
{
    orgs::requireRight(context.membership(), "journal_entries", orgs::Action::View);
    std::string where = "e.org_id = ?";
    std::vector<store::Value> params{context.orgId()};
    addDateCondition(context, "startDate", " AND e.entry_date >= ?", where, params);
    addDateCondition(context, "endDate", " AND e.entry_date <= ?", where, params);
    // Both dates are inclusive; without them every entry of the organization is returned.
    const auto entries =
        context.services().db.read([&](store::Session &session) { return entriesWhere(session, where, params); });
    return net::ok(QJsonObject{{"entries", entries}});
}

net::HttpResponse postJournalEntry(net::Context &context)
{
    orgs::requireRight(context.membership(), "journal_entries", orgs::Action::Add);
    const auto now = context.services().clock.nowMs();
    const auto entry = context.services().db.write([&](store::Session &session) {
        const auto id = postManualEntry(session, context.orgId(), context.body(), context.user().userId, now);
        return entryById(session, context.orgId(), id);
    });
    // Published only after the write call has returned without throwing, so a failed post
    // publishes nothing.
    context.services().hub.publish(context.orgId(), "journal_entries_updated");
    return net::created(entry, "Journal entry posted");
}

net::HttpResponse enterOpeningBalances(net::Context &context)
{
    orgs::requireRight(context.membership(), orgs::OrgRight::Manage);
    const auto now = context.services().clock.nowMs();
    const auto entry = context.services().db.write([&](store::Session &session) {
        const auto id = postOpeningBalances(session, context.orgId(), context.body(), context.user().userId, now);
        return entryById(session, context.orgId(), id);
    });
    context.services().hub.publish(context.orgId(), "journal_entries_updated");
    // A second event, so listeners of accounts hear of the opening balances too.
    context.services().hub.publish(context.orgId(), "accounts_updated");
    return net::created(entry, "Opening balances posted");
}

net::HttpResponse reverseOpeningBalanceEntry(net::Context &context)
{
    orgs::requireRight(context.membership(), orgs::OrgRight::Manage);
    const auto now = context.services().clock.nowMs();
    context.services().db.write(
        [&](store::Session &session) { reverseOpeningBalances(session, context.orgId(), context.user().userId, now); });
    context.services().hub.publish(context.orgId(), "journal_entries_updated");
    return net::ok(QJsonObject{}, "Opening balances reversed");
}

} // namespace tamarel::server::ledger
