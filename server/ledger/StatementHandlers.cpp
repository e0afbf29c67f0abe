/*
 * HTTP handlers for the trial balance, profit and loss, balance sheet and cash flow. Each one
 * first checks rights and format through wantsCsv, then resolves its dates from the query, then
 * runs the statement inside context.read with a store session. It answers either with JSON, where
 * amountOf turns fils into decimal numbers, or with a CSV file whose amounts go through amountText
 * and whose name carries the dates. Because rights are checked first, a caller without the view
 * right gets that refusal before any format or date error.
 */
#include "server/ledger/StatementHandlers.h"

#include "server/core/ApiError.h"
#include "server/core/Clock.h"
#include "server/core/Json.h"
#include "server/ledger/CsvExport.h"
#include "server/ledger/Statements.h"
#include "server/net/Context.h"
#include "server/net/Reply.h"
#include "server/orgs/Rights.h"

#include <QJsonArray>

namespace tamarel::server::ledger {

namespace {

double amountOf(money::Fils fils)
{
    // Used for JSON only; CSV cells take the fils through amountText instead of through a double.
    return money::fromFils(fils);
}

// Whether the caller asks for the CSV file, after the module's rights for it.
bool wantsCsv(net::Context &context, std::string_view module)
{
    // The view right is needed for either format; CSV needs the export right on top of it.
    orgs::requireRight(context.membership(), module, orgs::Action::View);
    // A missing format means JSON.
    const auto format = context.query("format").value_or("json");
    // Any other value is a 400, reported only after the view right has passed.
    if (format != "json" && format != "csv") {
        throw ApiError::invalidField("format", "must be json or csv");
    }
    if (format == "csv") {
        orgs::requireRight(context.membership(), module, orgs::Action::Export);
    }
    return format == "csv";
}

Period requestedPeriod(net::Context &context)
{
    return ledger::periodOf(context.query("startDate"), context.query("endDate"), context.services().clock.nowMs());
}

// withCodes adds each row's account code; the profit and loss passes true, the balance sheet
// false.
QJsonObject sectionOf(const StatementSection &section, bool withCodes)
{
    QJsonArray rows;
    for (const auto &row : section.rows) {
        QJsonObject shown{{"accountName", qs(row.accountName)}, {"balance", amountOf(row.balance)}};
        if (withCodes) {
            shown.insert("accountCode", qs(row.accountCode));
        }
        rows.append(shown);
    }
    return {{"total", amountOf(section.total)}, {"rows", rows}};
}

// Each row carries the section title in its first cell, followed by code, name and balance, or by
// name and balance, to match the headers.
void addSectionRows(CsvRows &csv, const char *title, const StatementSection &section, bool withCodes)
{
    for (const auto &row : section.rows) {
        if (withCodes) {
            csv.push_back({title, textCell(row.accountCode), textCell(row.accountName), amountText(row.balance)});
        } else {
            csv.push_back({title, textCell(row.accountName), amountText(row.balance)});
        }
    }
}

} // namespace

net::HttpResponse getTrialBalance(net::Context &context)
{
    // The trial balance falls under the "accounts" module; the other three statements fall under
    // "reports".
    const bool csv = wantsCsv(context, "accounts");
    // The period is resolved after wantsCsv, so a bad date surfaces only for a caller who has the
    // right.
    const auto period = requestedPeriod(context);
    const auto balance =
        context.read([&](store::Session &session) { return trialBalance(session, context.orgId(), period); });
    if (csv) {
        CsvRows rows{{"Trial Balance"},
                     {"From", period.start, "To", period.end},
                     {"Code", "Account Name", "Type", "Debit", "Credit", "Balance"}};
        for (const auto &row : balance.rows) {
            rows.push_back({textCell(row.accountCode), textCell(row.accountName), row.accountType,
                            amountText(row.totalDebit), amountText(row.totalCredit), amountText(row.balance)});
        }
        // The total row's balance is grand debit minus grand credit, which is zero when the books
        // balance.
        rows.push_back({"", "TOTAL", "", amountText(balance.grandDebit), amountText(balance.grandCredit),
                        amountText(balance.grandDebit - balance.grandCredit)});
        // The file name carries both ends of the period, as in
        // "trial-balance-<start>-to-<end>.csv".
        return csvFile(rows, "trial-balance-" + period.start + "-to-" + period.end + ".csv");
    }
    QJsonArray rows;
    for (const auto &row : balance.rows) {
        rows.append(QJsonObject{{"accountCode", qs(row.accountCode)},
                                {"accountName", qs(row.accountName)},
                                {"accountType", qs(row.accountType)},
                                {"totalDebit", amountOf(row.totalDebit)},
                                {"totalCredit", amountOf(row.totalCredit)},
                                {"balance", amountOf(row.balance)}});
    }
    // The JSON carries only the two grand totals; their difference is left to the reader.
    return net::ok(QJsonObject{{"startDate", qs(period.start)},
                               {"endDate", qs(period.end)},
                               {"rows", rows},
                               {"grandDebit", amountOf(balance.grandDebit)},
                               {"grandCredit", amountOf(balance.grandCredit)}});
}

net::HttpResponse getProfitLoss(net::Context &context)
{
    const bool csv = wantsCsv(context, "reports");
    const auto period = requestedPeriod(context);
    const auto statement =
        context.read([&](store::Session &session) { return profitAndLoss(session, context.orgId(), period); });
    if (csv) {
        CsvRows rows{{"Profit & Loss"},
                     {"From", period.start, "To", period.end},
                     {"Section", "Code", "Account Name", "Balance"}};
        addSectionRows(rows, "Income", statement.income, true);
        rows.push_back({"Income", "", "Total Income", amountText(statement.income.total)});
        addSectionRows(rows, "Expenses", statement.expense, true);
        rows.push_back({"Expenses", "", "Total Expenses", amountText(statement.expense.total)});
        // The label follows the sign and the amount keeps it: a negative netProfit is labelled Net
        // Loss and is still printed negative.
        rows.push_back({"", "", statement.netProfit < 0 ? "Net Loss" : "Net Profit", amountText(statement.netProfit)});
        return csvFile(rows, "profit-loss-" + period.start + "-to-" + period.end + ".csv");
    }
    return net::ok(QJsonObject{{"startDate", qs(period.start)},
                               {"endDate", qs(period.end)},
                               {"income", sectionOf(statement.income, true)},
                               {"expense", sectionOf(statement.expense, true)},
                               {"netProfit", amountOf(statement.netProfit)}});
}

net::HttpResponse getBalanceSheet(net::Context &context)
{
    const bool csv = wantsCsv(context, "reports");
    // The balance sheet takes one day, asOf, which defaults to today, instead of a period.
    const auto asOf = asOfDate(context.query("asOf"), context.services().clock.nowMs());
    const auto sheet =
        context.read([&](store::Session &session) { return balanceSheet(session, context.orgId(), asOf); });
    if (csv) {
        CsvRows rows{{"Balance Sheet"}, {"As of", asOf}, {"Section", "Account Name", "Balance"}};
        addSectionRows(rows, "Assets", sheet.assets, false);
        // The total assets row has an empty section cell, while the liabilities and equity totals
        // carry their section name.
        rows.push_back({"", "TOTAL ASSETS", amountText(sheet.totalAssets)});
        addSectionRows(rows, "Liabilities", sheet.liabilities, false);
        rows.push_back({"Liabilities", "Total Liabilities", amountText(sheet.liabilities.total)});
        addSectionRows(rows, "Equity", sheet.equity, false);
        rows.push_back({"Equity", "Total Equity", amountText(sheet.equity.total)});
        rows.push_back({"", "TOTAL LIAB. + EQUITY", amountText(sheet.totalLiabEquity)});
        return csvFile(rows, "balance-sheet-" + asOf + ".csv");
    }
    // balanced is the statement's own exact comparison of the two totals, passed through
    // unchanged.
    return net::ok(QJsonObject{{"asOf", qs(asOf)},
                               {"assets", sectionOf(sheet.assets, false)},
                               {"liabilities", sectionOf(sheet.liabilities, false)},
                               {"equity", sectionOf(sheet.equity, false)},
                               {"totalAssets", amountOf(sheet.totalAssets)},
                               {"totalLiabEquity", amountOf(sheet.totalLiabEquity)},
                               {"balanced", sheet.balanced}});
}

net::HttpResponse getCashFlow(net::Context &context)
{
    const bool csv = wantsCsv(context, "reports");
    const auto period = requestedPeriod(context);
    // Cash flow has no sections: opening, the three activities, net change and closing each get
    // one CSV line or one JSON field.
    const auto flow = context.read([&](store::Session &session) { return cashFlow(session, context.orgId(), period); });
    if (csv) {
        return csvFile({{"Cash Flow"},
                        {"From", period.start, "To", period.end},
                        {"Line", "Amount"},
                        {"Opening cash balance", amountText(flow.opening)},
                        {"Operating activities", amountText(flow.operating)},
                        {"Investing activities", amountText(flow.investing)},
                        {"Financing activities", amountText(flow.financing)},
                        {"Net change in cash", amountText(flow.netChange)},
                        {"Closing cash balance", amountText(flow.closing)}},
                       "cash-flow-" + period.start + "-to-" + period.end + ".csv");
    }
    return net::ok(QJsonObject{{"startDate", qs(period.start)},
                               {"endDate", qs(period.end)},
                               {"opening", amountOf(flow.opening)},
                               {"operating", amountOf(flow.operating)},
                               {"investing", amountOf(flow.investing)},
                               {"financing", amountOf(flow.financing)},
                               {"netChange", amountOf(flow.netChange)},
                               {"closing", amountOf(flow.closing)}});
}

} // namespace tamarel::server::ledger
