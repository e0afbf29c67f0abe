#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace tamarel::sales {

// How long someone has been a customer: "This week", "3w ago", "4 mo ago",
// "1.2 yrs ago" (weeks and months whole, a month being 30 days).
QString customerAgeText(const QDateTime &created, const QDateTime &now);

// "AED 5,558": whole dirhams, the way the tiles show money.
QString wholeDirhams(double amount);

// The customer's credit notes by what is left of them.
struct CreditNoteSums {
    double available = 0; // approved, not yet used
    double applied = 0;   // applied or closed
    double pending = 0;   // draft or waiting for approval
    int approved = 0;
    int notes = 0;
};
CreditNoteSums sumCreditNotes(const QJsonArray &creditNotes);
// "2 CNs ready", "1 CN ready" or "no unapplied credits".
QString creditNotesReadyText(const CreditNoteSums &sums);

// The bar colour of a credit limit in use: "red" from 90 percent, "amber" from 70, else "green".
QString usageTone(double utilization);

// The credit limit as the overview shows it; `shown` only when a limit is set.
struct CreditLimitView {
    bool shown = false;
    QString used;      // "AED 5,558.25"
    QString limit;     // "AED 10,000.00"
    QString breakdown; // "Invoices: AED 5,558 · Orders: AED 0"
    int percent = 0;   // capped at 100
    QString tone;
    bool overLimit = false;
};
CreditLimitView creditLimitView(const QJsonObject &creditStatus);

} // namespace tamarel::sales
