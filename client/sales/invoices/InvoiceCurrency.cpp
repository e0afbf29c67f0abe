#include "sales/invoices/InvoiceCurrency.h"

#include "common/money/Roundings.h"

#include <algorithm>

namespace tamarel::sales {

double invoiceBaseRate(const QJsonObject &invoice, const QString &baseCurrency)
{
    QString currency = invoice.value(u"currency").toString();
    if (currency.isEmpty())
        currency = QStringLiteral("AED");
    if (currency.compare(baseCurrency, Qt::CaseInsensitive) == 0)
        return 1.0;
    return std::max(0.0, money::jsonNumberOrZero(invoice.value(u"exchangeRate")));
}

} // namespace tamarel::sales
