#include "server/ledger/LedgerHandlers.h"

#include "common/money/Fils.h"
#include "server/core/Clock.h"
#include "server/core/Json.h"
#include "server/ledger/ChartOfAccounts.h"
#include "server/net/Context.h"
#include "server/net/Hub.h"
#include "server/net/Reply.h"
#include "server/orgs/Rights.h"
#include "server/store/Database.h"

#include <QJsonArray>

#include <map>

namespace tamarel::server::ledger {

namespace {

double amountOf(std::int64_t fils)
{
    return money::fromFils(fils);
}

} // namespace

net::HttpResponse listAccounts(net::Context &context)
{
    orgs::requireRight(context.membership(), "accounts", orgs::Action::View);
    const auto status = context.query("status");
    const auto now = context.services().clock.nowMs();
    const auto rows = context.services().db.write([&](store::Session &session) {
        ensureChart(session, context.orgId(), now);
        std::string sql = "SELECT id, code, name, account_type, sub_type, description, status, system_key, is_bank, "
                          "normal_balance, created_at FROM ledger_accounts WHERE org_id = ?";
        std::vector<store::Value> params{context.orgId()};
        if (status) {
            sql += " AND status = ?";
            params.emplace_back(*status);
        }
        return session.query(sql + " ORDER BY code", params);
    });
    QJsonArray accounts;
    for (const auto &row : rows) {
        accounts.append(QJsonObject{{"_id", qs(row.text(0))},
                                    {"accountCode", qs(row.text(1))},
                                    {"accountName", qs(row.text(2))},
                                    {"accountType", qs(row.text(3))},
                                    {"subType", qs(row.text(4))},
                                    {"description", qs(row.text(5))},
                                    {"status", qs(row.text(6))},
                                    {"isSystem", !row.isNull(7)},
                                    {"isBankAccount", row.integer(8) != 0},
                                    {"normalBalance", qs(row.text(9))},
                                    {"createdAt", qs(isoTime(row.integer(10)))}});
    }
    return net::ok(QJsonObject{{"accounts", accounts}});
}

net::HttpResponse seedAccounts(net::Context &context)
{
    orgs::requireRight(context.membership(), "accounts", orgs::Action::Add);
    const auto now = context.services().clock.nowMs();
    const auto added =
        context.services().db.write([&](store::Session &session) { return seedChart(session, context.orgId(), now); });
    context.services().hub.publish(context.orgId(), "accounts_updated");
    return net::ok(QJsonObject{{"added", added}}, std::to_string(added) + " accounts added");
}

net::HttpResponse listJournalEntries(net::Context &context)
{
    orgs::requireRight(context.membership(), "journal_entries", orgs::Action::View);
    std::string where = "e.org_id = ?";
    std::vector<store::Value> params{context.orgId()};
    if (const auto start = context.query("startDate")) {
        where += " AND e.entry_date >= ?";
        params.emplace_back(*start);
    }
    if (const auto end = context.query("endDate")) {
        where += " AND e.entry_date <= ?";
        params.emplace_back(*end);
    }
    const auto rows = context.services().db.read([&](store::Session &session) {
        return session.query(
            "SELECT e.id, e.entry_number, e.entry_date, e.reference, e.description, e.ref_type, a.id, a.code, a.name, "
            "l.debit_fils, l.credit_fils, l.description FROM journal_entries e "
            "JOIN journal_lines l ON l.entry_id = e.id JOIN ledger_accounts a ON a.id = l.account_id WHERE " +
                where + " ORDER BY e.entry_date DESC, e.created_at DESC, e.id, l.line_no",
            params);
    });
    QJsonArray entries;
    QJsonObject entry;
    QJsonArray lines;
    std::int64_t debit = 0;
    std::int64_t credit = 0;
    const auto close = [&] {
        if (!entry.isEmpty()) {
            entry.insert("lines", lines);
            entry.insert("totalDebit", amountOf(debit));
            entry.insert("totalCredit", amountOf(credit));
            entries.append(entry);
        }
    };
    for (const auto &row : rows) {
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
    close();
    return net::ok(QJsonObject{{"entries", entries}});
}

} // namespace tamarel::server::ledger
