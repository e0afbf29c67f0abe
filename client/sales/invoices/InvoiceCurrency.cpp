/*
 * Gives the factor that converts an invoice's amounts into the base currency. It is 1 when the
 * invoice's currency matches the base, ignoring case, with an unset currency counted as AED.
 * Otherwise it is the exchange rate, with negatives raised to 0.
 */
#include "sales/invoices/InvoiceCurrency.h"

#include "common/money/Roundings.h"

#include <algorithm>

namespace tamarel::sales {

double invoiceBaseRate(const QJsonObject &invoice, const QString &baseCurrency)
{
    return invoiceBaseRate(invoice.value(u"currency").toString(),
                           money::jsonNumberOrZero(invoice.value(u"exchangeRate")), baseCurrency);
}

double invoiceBaseRate(const QString &currency, double exchangeRate, const QString &baseCurrency)
{
    const QString code = currency.isEmpty() ? QStringLiteral("AED") : currency;
    if (code.compare(baseCurrency, Qt::CaseInsensitive) == 0)
        return 1.0;
    return std::max(0.0, exchangeRate);
}

} // namespace tamarel::sales
