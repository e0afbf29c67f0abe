/*
 * Answers the exchange-rate endpoints: listing an organization's rates, looking up the rate in
 * force on a day, and adding a rate. Each handler reads the base currency in the same database
 * session as the rates, so a rate and the currency it is against come from one view of the data.
 * Rates move as integer units at `money::kExchangeRateScale` and become JSON numbers only in the
 * answer. Reading needs only membership, while adding checks the "accounts" right before the body
 * is read.
 */
#include "server/finance/ExchangeRateHandlers.h"

#include "common/money/Currencies.h"
#include "common/money/Decimal.h"
#include "server/core/ApiError.h"
#include "server/core/Clock.h"
#include "server/core/Encoding.h"
#include "server/core/Json.h"
#include "server/finance/ExchangeRates.h"
#include "server/net/Context.h"
#include "server/net/Reply.h"
#include "server/orgs/Rights.h"
#include "server/store/Database.h"

#include <QJsonArray>

namespace tamarel::server::finance {

namespace {

// Trims and upper-cases the text before checking it, so " usd " gives "USD". An unknown code gives
// an empty string, which callers reject as a missing code.
std::string currencyCode(const QString &text)
{
    const auto code = text.trimmed().toUpper();
    return money::isCurrencyCode(code) ? ss(code) : std::string();
}

QJsonValue rateNumber(std::int64_t units)
{
    return money::decimalNumber(units, money::kExchangeRateScale);
}

} // namespace

// Every screen reads the base currency and every document editor its rate, so
// reading needs membership only; keeping rates is the accountants' ("accounts").
net::HttpResponse listExchangeRates(net::Context &context)
{
    QJsonArray rates;
    std::string base;
    // The base currency and the list are read in one session, so the `baseCurrency` in the answer
    // is the one the listed rates were kept against.
    context.services().db.read([&](store::Session &session) {
        base = baseCurrency(session, context.orgId());
        // Newest day comes first, and among rates for the same day the one entered last comes
        // first, the same order rateOn uses to pick a rate.
        for (const auto &row : session.query(
                 "SELECT id, from_currency, to_currency, rate_units, as_of_date, created_at FROM exchange_rates "
                 "WHERE org_id = ? ORDER BY as_of_date DESC, created_at DESC",
                 {context.orgId()})) {
            rates.append(QJsonObject{{"_id", qs(row.text(0))},
                                     {"fromCurrency", qs(row.text(1))},
                                     {"toCurrency", qs(row.text(2))},
                                     {"rate", rateNumber(row.integer(3))},
                                     {"asOfDate", qs(row.text(4))},
                                     {"createdAt", qs(isoTime(row.integer(5)))}});
        }
    });
    return net::json(200, QJsonObject{{"data", rates}, {"baseCurrency", qs(base)}});
}

net::HttpResponse latestExchangeRate(net::Context &context)
{
    const auto from = currencyCode(qs(context.query("from").value_or("")));
    if (from.empty()) {
        throw ApiError::invalidField("from", "must be an ISO 4217 currency code");
    }
    // With no `date`, today's UAE calendar day is used.
    const auto date = context.query("date").value_or(uaeDay(context.services().clock.nowMs()));
    if (!isDay(date)) {
        throw ApiError::invalidField("date", "must be a date written YYYY-MM-DD");
    }
    std::string base;
    // The base currency is read again here only to name it in the answer; rateOn does its own
    // lookup of it.
    const auto rate = context.services().db.read([&](store::Session &session) {
        base = baseCurrency(session, context.orgId());
        return rateOn(session, context.orgId(), from, date);
    });
    if (!rate) {
        throw ApiError::notFound("No exchange rate for " + from + " on or before " + date);
    }
    const QJsonObject data{{"from", qs(from)}, {"to", qs(base)}, {"date", qs(date)}, {"rate", rateNumber(*rate)}};
    // The rate appears both inside `data` and at the top level, as the header describes.
    return net::json(200, QJsonObject{{"data", data}, {"rate", rateNumber(*rate)}, {"baseCurrency", qs(base)}});
}

net::HttpResponse addExchangeRate(net::Context &context)
{
    orgs::requireRight(context.membership(), "accounts", orgs::Action::Add);
    const auto &body = context.body();
    const auto code = currencyCode(body.value("fromCurrency").toString());
    if (code.empty()) {
        throw ApiError(400, "Currency code required (e.g. USD)", "fromCurrency");
    }
    // With eight decimal places, 3.6725 becomes 367,250,000 units. Zero, negative, unreadable and
    // anything above kLargestRate (100,000) are refused.
    const auto reading = money::readDecimal(body.value("rate"), money::kExchangeRateScale);
    if (!reading.ok() || reading.units <= 0 || reading.units > kLargestRate) {
        throw ApiError(400, "Rate must be a positive number up to 100,000 with at most 8 decimal places", "rate");
    }
    const auto rate = reading.units;
    const auto now = context.services().clock.nowMs();
    // An absent or empty `asOfDate` means today in the UAE. Any other value must be a real
    // YYYY-MM-DD date.
    auto date = optionalString(body, "asOfDate").value_or("");
    if (date.empty()) {
        date = uaeDay(now);
    }
    if (!isDay(date)) {
        throw ApiError::invalidField("asOfDate", "must be a date written YYYY-MM-DD");
    }
    const auto id = randomId();
    // Rates are kept against the base currency of the day they were entered.
    const auto base = context.services().db.write([&](store::Session &session) {
        auto toCurrency = baseCurrency(session, context.orgId());
        if (code == toCurrency) {
            throw ApiError(422, code + " is the base currency — no rate needed", "fromCurrency");
        }
        // The rate is kept twice: as decimal text and as integer units. Lookups use `rate_units`.
        session.execute("INSERT INTO exchange_rates (id, org_id, from_currency, to_currency, rate, rate_units, "
                        "as_of_date, created_by, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                        {id, context.orgId(), code, toCurrency, money::decimalText(rate, money::kExchangeRateScale),
                         rate, date, context.user().userId, now});
        return toCurrency;
    });
    return net::created(QJsonObject{{"_id", qs(id)},
                                    {"fromCurrency", qs(code)},
                                    {"toCurrency", qs(base)},
                                    {"rate", rateNumber(rate)},
                                    {"asOfDate", qs(date)},
                                    {"createdAt", qs(isoTime(now))}},
                        "Rate saved");
}

} // namespace tamarel::server::finance
