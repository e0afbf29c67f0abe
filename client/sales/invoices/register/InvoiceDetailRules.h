#pragma once

#include "common/money/Fils.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace tamarel::sales {

// What the Items, Payments and Credits tabs of an invoice show, worked out
// from the records the service returns. Amounts are money text in the
// document's own currency.

// A charge: `_type` "expense", or no `stockId` on a line that is not "goods".
bool isChargeLine(const QJsonObject &line);
// `discountAed` (or `discountAED`), else the service's own `discAmt`.
double lineDiscountAmount(const QJsonObject &line);
// "—", "10% (AED 20.00)" or "AED 15.00", in the document's currency.
QString discountCellText(const QJsonObject &line, const QString &currency = QStringLiteral("AED"));

struct ItemLineText {
    QString description;
    QString qty;
    QString unitPrice;
    QString discount;
    QString tax; // "5%"
    QString total;
};

struct ChargeText {
    QString description;
    QString total; // "AED 40.00", or "−AED 10.00" for a negative charge
};

// A total row under the items: "Subtotal", "Discount", one "VAT (r%)" per rate
// the item lines carry, "Total".
struct ItemsTotalText {
    QString label;
    QString amount;
};

struct ItemsTab {
    QList<ItemLineText> items;
    QList<ChargeText> charges;
    money::Fils subtotal = 0; // qty × unit price over item lines, as stored
    money::Fils discount = 0; // shown only above 0
    QString subtotalText;
    QString discountText;
    QList<ItemsTotalText> vat;
    QString total; // the invoice amount in its own currency
};

// The Items tab from the stored invoice: every figure is the one the service
// stored (and printed and posted), in the invoice's own currency; the VAT is
// the item lines' own, one row per rate.
ItemsTab itemsTab(const QJsonObject &invoice);

struct PaymentText {
    QString id;
    QString number;
    QString mode;      // "Other" when empty
    QString refund;    // "Refunded", "Partial Refund AED 50.00" or empty
    QString reference; // "Ref: TX-1" or empty
    QString amount;
    QString net; // "Net: AED 250.00" for partial refunds, else empty
    QString date;
    bool reversible = false; // something is left to refund
    double netAmount = 0;    // amount − refunded
};

PaymentText paymentText(const QJsonObject &payment);

struct PaymentsTab {
    QList<PaymentText> payments;
    double totalNet = 0; // "Total paid (net of refunds)"
};

PaymentsTab paymentsTab(const QJsonArray &payments);

// The colour key of a credit-note status on the shared status badge.
QString creditBadgeKey(const QString &status);
QString creditStatusLabel(const QString &status);

struct CreditText {
    QString number;
    QString reason; // "—" when empty
    QString status; // the raw status, for the badge
    QString statusLabel;
    double amount = 0;
    bool otherInvoice = false; // "Applied to a different invoice"
    QString refunded;          // "+ AED 25.00 refunded as cash" or empty
    bool countsAsApplied = false;
};

// One linked credit note as the invoice `invoiceId` sees it.
CreditText creditText(const QJsonObject &note, const QString &invoiceId);

struct CreditsTab {
    QList<CreditText> notes;
    double totalApplied = 0; // "Total credits applied"
};

CreditsTab creditsTab(const QJsonArray &notes, const QString &invoiceId);

// Line quantities of an invoice that can still be taken back: item lines with a
// `stockId`, less what its `salesReturns` already returned under the same name.
bool hasReturnableItems(const QJsonObject &invoice);

// 2 → "2", 2.5 → "2.5".
QString plainNumber(double value);

// One e-mail of an invoice, its status in the service's words: "Queued",
// "Sent" or "Failed: <reason>".
struct InvoiceMail {
    QString id;
    QString status;
    QString error;
};

// The service gave up on the e-mail; it can be sent again.
bool mailFailed(const QString &status);
// The newest e-mail of the invoice: the last history entry that is one, else
// the record's own `mailId`, `mailStatus` and `mailError`; no id when none was sent.
InvoiceMail lastInvoiceMail(const QJsonArray &history, const QJsonObject &record);

} // namespace tamarel::sales
