#include "server/finance/ExchangeRates.h"

#include "common/money/Decimal.h"

#include "server/core/Json.h"
#include "server/resources/Numbering.h"

#include <QDate>
#include <QJsonDocument>

#include <cstdio>

namespace tamarel::server::finance {

std::string baseCurrency(store::Session &session, const std::string &orgId)
{
    const auto rows = session.query("SELECT body FROM organizations WHERE id = ?", {orgId});
    if (!rows.empty()) {
        const auto organization = QJsonDocument::fromJson(QByteArray::fromStdString(rows.front().text(0))).object();
        const auto code = organization.value("baseCurrency").toString().trimmed().toUpper();
        if (!code.isEmpty()) {
            return ss(code);
        }
    }
    return "AED";
}

std::optional<std::int64_t> rateOn(store::Session &session, const std::string &orgId, const std::string &fromCurrency,
                                   const std::string &date)
{
    const auto base = baseCurrency(session, orgId);
    if (fromCurrency == base) {
        return money::rescale(1, 0, money::kExchangeRateScale);
    }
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
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

bool isDay(const std::string &text)
{
    return text.size() == 10 && QDate::fromString(qs(text), Qt::ISODate).isValid();
}

} // namespace tamarel::server::finance
