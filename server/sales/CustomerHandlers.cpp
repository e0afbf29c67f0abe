/*
 * Serves two customer endpoints. customerCreditStatus reads the customer and its receivable
 * invoice balances in one read transaction. It converts each balance into the base currency at the
 * invoice's own exchange rate and compares the total with the customer's credit limit.
 * importCustomers hands the rows to the generic import with a per-row check that settles the
 * display name.
 */
#include "server/sales/CustomerHandlers.h"

#include "common/money/Decimal.h"
#include "common/money/Fils.h"
#include "common/money/LineRule.h"
#include "common/money/Roundings.h"
#include "server/core/ApiError.h"
#include "server/core/Json.h"
#include "server/finance/ExchangeRates.h"
#include "server/net/Context.h"
#include "server/net/Reply.h"
#include "server/orgs/Rights.h"
#include "server/resources/Import.h"
#include "server/resources/Records.h"
#include "server/sales/Invoices.h"
#include "server/store/Database.h"

namespace tamarel::server::sales {

net::HttpResponse customerCreditStatus(net::Context &context)
{
    // A module-wide check first; after the load, a second check with the record's owner covers
    // roles that see only their own customers.
    orgs::requireRight(context.membership(), "customers", orgs::Action::View);
    QJsonObject customer;
    money::Fils unpaid = 0;
    context.services().db.read([&](store::Session &session) {
        const auto document = store::findDocument(session, context.orgId(), "customer", context.param("id"));
        if (!document) {
            throw ApiError::notFound("Customer not found");
        }
        customer = resources::recordOf(*document);
        orgs::requireRight(context.membership(), "customers", orgs::Action::View,
                           orgs::RecordOwnership{context.user().userId, document->owner.value_or("")});
        // Each invoice in the base currency at the rate it was booked at.
        const auto base = finance::baseCurrency(session, context.orgId());
        // The first bound value is the JSON path for the exchangeRate expression spliced into the
        // text, so the bound values must follow the placeholders in the order they appear. Only
        // rows flagged in_receivables count.
        const auto rows = session.query("SELECT a.balance_due_fils, a.currency, " +
                                            std::string(session.jsonFieldExpression("exchangeRate")) +
                                            " FROM invoice_amounts a JOIN documents d ON d.id = a.invoice_id "
                                            "WHERE a.org_id = ? AND a.customer_id = ? AND a.in_receivables = 1",
                                        {session.jsonFieldPath("exchangeRate"), context.orgId(), document->id});
        for (const auto &row : rows) {
            // An invoice with no currency is treated as base-currency and read at a rate of
            // exactly 1.
            const bool inBase = row.text(1).empty() || row.text(1) == base;
            const auto rate = inBase ? money::readDecimal(std::string_view("1"), money::kExchangeRateScale)
                                     : money::readDecimal(row.text(2), money::kExchangeRateScale);
            // A rate that cannot be read is passed as 0, and a negative one is clamped to 0.
            unpaid += money::inBaseCurrency(row.integer(0), rate.ok() ? std::max<std::int64_t>(0, rate.units) : 0);
        }
    });
    // Sales orders do not reserve credit yet: open orders count nothing.
    const money::Fils openOrders = 0;
    // A missing or non-number credit_limit reads as zero, which means no limit is set.
    const auto limit = money::toFils(money::jsonNumberOrZero(customer.value("credit_limit")));
    const auto used = unpaid + openOrders;
    // With no limit, utilization is 0 and exceeded is false. For example, a limit of 10000 fils
    // with 2500 used gives 25.
    const double utilization = limit > 0 ? static_cast<double>(used) * 100.0 / static_cast<double>(limit) : 0.0;
    // An unset action is reported as "warn".
    const auto action = customer.value("credit_limit_action").toString();
    return net::ok(QJsonObject{{"creditLimit", money::fromFils(limit)},
                               {"creditUsed", money::fromFils(used)},
                               {"utilization", money::plainCentRound(utilization)},
                               {"exceeded", limit > 0 && used > limit},
                               {"creditLimitAction", action.isEmpty() ? QStringLiteral("warn") : action},
                               {"unpaidInvoices", money::fromFils(unpaid)},
                               {"openOrders", money::fromFils(openOrders)}});
}

net::HttpResponse importCustomers(net::Context &context, const resources::Resource &customers)
{
    return resources::importRecords(context, customers, "customers", [](QJsonObject &row) {
        auto name = row.value("customerDisplayName").toString().trimmed();
        if (name.isEmpty()) {
            name = row.value("companyName").toString().trimmed();
        }
        if (name.isEmpty()) {
            // The check returns the row's message, and an empty string when the row passes.
            return std::string("A display name or a company is required");
        }
        // The chosen name is written back trimmed, so a row that has only a company gets that
        // company as its display name.
        row.insert("customerDisplayName", name);
        return std::string();
    });
}

} // namespace tamarel::server::sales
