#pragma once

#include <QHash>
#include <QJsonArray>
#include <QString>

namespace tamarel::sales {

// What a customer owes, from the organization's invoices.
struct Receivables {
    double receivables = 0;
    double includedVat = 0;
    double subtotalDue = 0;
    int total = 0;    // invoices of any status
    QString lastDate; // newest issue (else creation) date
};

// Per `customerId`; invoices without a customer are skipped. Only open issued
// invoices (not paid, void, draft or proforma) add money, in proportion to
// their unpaid share.
QHash<QString, Receivables> summarizeReceivables(const QJsonArray &invoices, const QString &baseCurrency);

// "AED 12,345.5": grouping, no fixed decimals.
QString receivablesText(double amount);
// "Avg AED 1,235 / customer".
QString averageNote(double total, int customers);

} // namespace tamarel::sales
