/*
 * HTTP handlers for the chart of accounts. Each one first checks the member's "accounts" right for
 * its action, then runs ledger functions inside one database session and turns their results into
 * a JSON reply. List, stats and create open a write session because ensureChart may insert the
 * default chart, while single-account and ledger reads use context.read. Handlers that change
 * accounts publish "accounts_updated" only after their write has returned, so a request that
 * throws publishes nothing.
 */
#include "server/ledger/AccountHandlers.h"

#include "server/core/ApiError.h"
#include "server/core/Clock.h"
#include "server/core/Json.h"
#include "server/ledger/Accounts.h"
#include "server/ledger/ChartOfAccounts.h"
#include "server/net/Context.h"
#include "server/net/Hub.h"
#include "server/net/Reply.h"
#include "server/orgs/Rights.h"
#include "server/store/Database.h"

#include <QJsonArray>

namespace tamarel::server::ledger {

namespace {

// Turns stored integer fils into the decimal number sent to clients, through money::fromFils.
double amountOf(money::Fils fils)
{
    return money::fromFils(fils);
}

// Absent or empty (as in ?startDate=) gives nullopt, meaning no bound; anything that is not a
// YYYY-MM-DD calendar date throws an invalid-field error naming the parameter, before any database
// work.
std::optional<std::string> dateQuery(net::Context &context, const char *name)
{
    auto date = context.query(name);
    if (date && date->empty()) {
        return std::nullopt;
    }
    if (date && !isCalendarDate(*date)) {
        throw ApiError::invalidField(name, "must be a date written YYYY-MM-DD");
    }
    return date;
}

// The lookup is scoped to the organization, so an id belonging to another organization is also a
// not-found error.
QJsonObject accountOrNotFound(store::Session &session, const std::string &orgId, const std::string &id)
{
    auto account = findAccount(session, orgId, id);
    if (!account) {
        throw ApiError::notFound("Account not found");
    }
    return *account;
}

} // namespace

net::HttpResponse listAccounts(net::Context &context)
{
    orgs::requireRight(context.membership(), "accounts", orgs::Action::View);
    const auto status = context.query("status");
    const auto now = context.services().clock.nowMs();
    // A write session, because ensureChart may seed the default chart on first use, and the
    // listing must see those accounts in the same session.
    const auto list = context.services().db.write([&](store::Session &session) {
        ensureChart(session, context.orgId(), now);
        return accountsOf(session, context.orgId(), status);
    });
    QJsonArray accounts;
    for (const auto &account : list) {
        accounts.append(account);
    }
    return net::ok(QJsonObject{{"accounts", accounts}});
}

net::HttpResponse accountStats(net::Context &context)
{
    orgs::requireRight(context.membership(), "accounts", orgs::Action::View);
    const auto now = context.services().clock.nowMs();
    const auto counts = context.services().db.write([&](store::Session &session) {
        ensureChart(session, context.orgId(), now);
        return countAccountsByType(session, context.orgId());
    });
    QJsonObject byType;
    // Walks every known type rather than the counts, so each type appears: with counts {asset: 3},
    // byType holds asset 3 and 0 for liability, equity, income and expense.
    for (const auto &type : accountTypes()) {
        const auto found = counts.find(type);
        byType.insert(qs(type), found == counts.end() ? 0 : found->second);
    }
    return net::ok(QJsonObject{{"byType", byType}});
}

net::HttpResponse getAccount(net::Context &context)
{
    orgs::requireRight(context.membership(), "accounts", orgs::Action::View);
    // A plain read with no ensureChart, so asking for one account never seeds the chart.
    return net::ok(context.read(
        [&](store::Session &session) { return accountOrNotFound(session, context.orgId(), context.param("id")); }));
}

net::HttpResponse createAccount(net::Context &context)
{
    orgs::requireRight(context.membership(), "accounts", orgs::Action::Add);
    const auto fields = readAccountFields(context.body(), true);
    const auto now = context.services().clock.nowMs();
    const auto account = context.services().db.write([&](store::Session &session) {
        // Seeding comes before adding, so on an organization's first account the default codes are
        // already taken and a clashing code is refused as a duplicate; the new account is then
        // read back in its listed form.
        ensureChart(session, context.orgId(), now);
        return accountOrNotFound(session, context.orgId(), addAccount(session, context.orgId(), fields, now));
    });
    context.services().hub.publish(context.orgId(), "accounts_updated");
    return net::created(account, "Account created");
}

net::HttpResponse updateAccount(net::Context &context)
{
    orgs::requireRight(context.membership(), "accounts", orgs::Action::Edit);
    const auto fields = readAccountFields(context.body(), false);
    const auto account = context.services().db.write([&](store::Session &session) {
        changeAccount(session, context.orgId(), context.param("id"), fields);
        return accountOrNotFound(session, context.orgId(), context.param("id"));
    });
    context.services().hub.publish(context.orgId(), "accounts_updated");
    return net::ok(account, "Account updated");
}

net::HttpResponse deleteAccount(net::Context &context)
{
    orgs::requireRight(context.membership(), "accounts", orgs::Action::Delete);
    // Any refusal (not found, system account, postings) throws out of the write, so nothing is
    // published and no deletion is reported.
    context.services().db.write(
        [&](store::Session &session) { removeAccount(session, context.orgId(), context.param("id")); });
    context.services().hub.publish(context.orgId(), "accounts_updated");
    return net::ok(QJsonObject{{"_id", qs(context.param("id"))}}, "Account deleted");
}

net::HttpResponse seedAccounts(net::Context &context)
{
    orgs::requireRight(context.membership(), "accounts", orgs::Action::Add);
    const auto now = context.services().clock.nowMs();
    // seedChart returns how many default accounts it inserted; when every default code is already
    // used, this is 0 and the message reads "0 accounts added".
    const auto added =
        context.services().db.write([&](store::Session &session) { return seedChart(session, context.orgId(), now); });
    context.services().hub.publish(context.orgId(), "accounts_updated");
    return net::ok(QJsonObject{{"added", added}}, std::to_string(added) + " accounts added");
}

net::HttpResponse getAccountLedger(net::Context &context)
{
    orgs::requireRight(context.membership(), "accounts", orgs::Action::View);
    // Both dates are checked before the read, so a malformed filter fails without a query; they
    // are passed on as text, which works because YYYY-MM-DD sorts in date order.
    const auto start = dateQuery(context, "startDate");
    const auto end = dateQuery(context, "endDate");
    const auto ledger = context.read([&](store::Session &session) {
        return accountLedger(session, context.orgId(), context.param("id"), start, end);
    });
    QJsonArray rows;
    for (const auto &row : ledger.rows) {
        rows.append(QJsonObject{{"date", qs(row.date)},
                                {"entryNumber", qs(row.entryNumber)},
                                {"reference", qs(row.reference)},
                                {"description", qs(row.description)},
                                {"refType", qs(row.refType)},
                                {"debit", amountOf(row.debit)},
                                {"credit", amountOf(row.credit)},
                                {"runningBalance", amountOf(row.runningBalance)}});
    }
    return net::ok(QJsonObject{{"balance", amountOf(ledger.balance)}, {"rows", rows}});
}

} // namespace tamarel::server::ledger
