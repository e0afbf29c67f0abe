#pragma once

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace tamarel::sales {

// Open: neither paid, void nor a draft.
bool isOpenInvoice(const QJsonObject &invoice);

// Whole days from the due date to `today`, both at midnight; 0 without a due date.
int daysPastDue(const QString &dueDate, QDate today);

struct AgingBucket {
    QString label; // "Current", "1–30 days", "31–60 days", "61–90 days", "90+ days"
    double amount = 0;
    int count = 0;
};

struct OpenInvoice {
    QString number;
    QString issueDate;
    QString dueDate;
    int daysOverdue = 0;
    double balance = 0;
};

// What the customer owes and has paid, for the payments tab.
struct CustomerAging {
    QList<AgingBucket> buckets;
    double invoiced = 0;     // every invoice but void ones and drafts
    double paid = 0;         // payments not reversed
    double reversed = 0;     // payments refunded
    double outstanding = 0;  // balance of the open invoices
    QList<OpenInvoice> open; // most overdue first
};

// Invoice amounts in `baseCurrency`, each at the invoice's own rate.
CustomerAging ageInvoices(const QJsonArray &invoices, const QJsonArray &payments, QDate today,
                          const QString &baseCurrency);

// "12d overdue", or "Current" when not past due.
QString overdueText(int daysOverdue);

} // namespace tamarel::sales
