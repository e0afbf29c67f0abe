#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace tamarel::money {

// Invoice terms, stored as their labels. Default "Net 30".
QStringList invoiceTermLabels();
// The fixed days of a label: nullopt for "50% Advance", "100% Advance",
// "Custom" and unknown labels (the due date is then left as it is).
std::optional<int> invoiceTermDays(QStringView label);
// The due date when a customer is picked: "Custom" takes the customer's days when above 0.
std::optional<QDate> dueDateForCustomer(const QDate &issue, QStringView label, int customerDays);
// The due date after a later change of issue date or terms: fixed days only.
std::optional<QDate> dueDateForTerms(const QDate &issue, QStringView label);

// Order terms of sales orders: key and label, in offer order. Default `due_on_receipt`.
const QList<std::pair<QString, QString>> &orderTerms();
// A customer's invoice-terms label as an order-terms key.
QString orderTermKeyFromLabel(QStringView label);
// An order-terms key as an invoice-terms label ("Net 30" when unknown).
QString invoiceTermFromOrderKey(QStringView key);

// The short list of quote terms. Default "Net 30".
QStringList quoteTermLabels();

} // namespace tamarel::money
