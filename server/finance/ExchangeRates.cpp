/*
 * Reads an organization's base currency from its stored JSON record and finds exchange rates
 * against it. rateOn depends on baseCurrency, so every rate it returns is against the currency the
 * books are in now. The two date helpers give and check the YYYY-MM-DD days that rates are keyed
 * by.
 */
#include "server/finance/ExchangeRates.h"

#include "common/money/Decimal.h"

#include "server/core/Json.h"
#include "server/resources/Numbering.h"

#include <QDate>
#include <QJsonDocument>

#include <algorithm>
#include <cstdio>

namespace tamarel::server::finance {

std::string baseCurrency(store::Session &session, const std::string &orgId)
{
    // Every figure of the books is in this currency: one that cannot be read is an
    // error, never taken for dirhams. A record from before the field had it is in AED.
    const auto rows = session.query("SELECT body FROM organizations WHERE id = ?", {orgId});
    if (rows.empty()) {
        throw store::StoreError("The organization " + orgId + " has no record to take its base currency from");
    }
    // Text that is not a JSON object gives an empty object here, so the field reads as undefined.
    // The isObject check below then makes that an error rather than AED.
    const auto document = QJsonDocument::fromJson(QByteArray::fromStdString(rows.front().text(0)));
    const auto field = document.object().value("baseCurrency");
    // Only a well-formed record that lacks the field falls back to AED. A field that is present
    // but null, not a string, or not three letters A–Z is an error.
    if (document.isObject() && field.isUndefined()) {
        return "AED";
    }
    const auto code = field.toString().trimmed().toUpper();
    const bool letters = code.size() == 3 && std::all_of(code.begin(), code.end(), [](QChar c) {
                             return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
                         });
    if (!document.isObject() || !field.isString() || !letters) {
        throw store::StoreError("The base currency of the organization " + orgId + " cannot be read");
    }
    return ss(code);
}

std::optional<std::int64_t> rateOn(store::Session &session, const std::string &orgId, const std::string &fromCurrency,
                                   const std::string &date)
{
    // The base currency is read on each call, so a rate kept against a former base currency is
    // never matched once the base has changed.
    const auto base = baseCurrency(session, orgId);
    if (fromCurrency == base) {
        // Asking for the base currency itself returns one whole unit at the exchange-rate scale,
        // without any stored rate.
        return money::rescale(1, 0, money::kExchangeRateScale);
    }
    // This takes the newest day on or before `date`, and the latest entry on that day. Text
    // comparison of YYYY-MM-DD days follows calendar order.
    const auto rows = session.query("SELECT rate_units FROM exchange_rates WHERE org_id = ? AND from_currency = ? "
                                    "AND to_currency = ? AND as_of_date <= ? "
                                    "ORDER BY as_of_date DESC, created_at DESC LIMIT 1",
                                    {orgId, fromCurrency, base, date});
    if (rows.empty()) {
        return std::nullopt;
    }
    return rows.front().integer(0);
}

std::string uaeDay(std::int64_t nowMs)
{
    const auto date = resources::uaeDate(nowMs);
    // Sixteen bytes hold the ten characters of the date and the terminating null.
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

bool isDay(const std::string &text)
{
    // The length check allows only the exact YYYY-MM-DD form. QDate then rejects dates that do not
    // exist, such as 2025-02-30.
    return text.size() == 10 && QDate::fromString(qs(text), Qt::ISODate).isValid();
}

} // namespace tamarel::server::finance
