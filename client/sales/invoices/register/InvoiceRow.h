#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace tamarel::sales {

// Where a row's full record comes from: the record itself, or its text inside
// the list answer, parsed when asked for.
struct InvoiceSource {
    QJsonObject record;
    QByteArray answer;
    qsizetype offset = 0;
    qsizetype length = 0;
};

// One invoice of the register, as the service returned it.
struct InvoiceRow {
    QString id;
    QString number;
    QString customer;
    QString customerId;
    QString issueDate;
    QString dueDate;
    QString currency;
    QString terms;
    QString status; // the shown status: draft, unpaid, partial, paid, overdue, void or proforma
    bool proforma = false;
    double amount = 0;
    double paid = 0;
    double balance = 0;
    double taxTotal = 0; // the service's own VAT of the invoice
    int itemCount = 0;
    QString publicToken;
    QString voidReason;
    QString convertedToNumber;
    double exchangeRate = 0;
    InvoiceSource source;
    QString searchText; // number and customer, lower-cased

    QJsonObject record() const;
};

// What the register reads of one invoice, before its fallbacks are applied.
struct InvoiceFields {
    QString id;
    QString altId; // `id`, for records without `_id`
    QString number;
    QString customer;
    QString customerId;
    QString issueDate;
    QString createdAt;
    QString dueDate;
    QString currency;
    QString terms;
    QString status;
    QString type;
    QString publicToken;
    QString voidReason;
    QString convertedToNumber;
    double amount = 0;
    double taxTotal = 0;
    double paid = 0;
    double exchangeRate = 0;
    std::optional<double> balance; // none when missing or null: the amount is due
    int itemCount = 0;
};

InvoiceRow invoiceRowFrom(const QJsonObject &record);
InvoiceRow invoiceRowOf(InvoiceFields fields);

// The status an invoice shows: proformas as "proforma", "sent" and a missing
// status as "unpaid".
QString shownStatus(const QJsonObject &record);
QString shownStatus(const QString &type, const QString &status);
QString statusLabel(const QString &status);
// The badge tone of a shown status: draft grey, unpaid amber, partial blue,
// paid green, overdue red, void grey, proforma violet.
QString statusTone(const QString &status);

// Issued: counts towards receivables (not a draft, void or proforma).
bool isIssued(const InvoiceRow &row);
// Draft, unpaid, overdue or partial, and not a proforma.
bool isSendable(const InvoiceRow &row);

// What one unit of the row's money is worth in `baseCurrency` (see invoiceBaseRate).
double baseRate(const InvoiceRow &row, const QString &baseCurrency);

} // namespace tamarel::sales
