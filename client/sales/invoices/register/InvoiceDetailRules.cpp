/*
 * Turns the service's JSON records for an invoice, its payments, credit notes and e-mail history
 * into the text and totals the detail tabs show. Small helpers read fields leniently: firstNumber
 * takes the first present field of a list, and idText reads ids that are stored either as numbers
 * or as strings. itemsTab works in whole fils taken from stored amounts and groups the VAT by
 * rate. The payment and credit helpers work in doubles with a 0.005 tolerance, and each tab
 * builder sums what its per-record helper returns. Nothing here keeps state beyond static lookup
 * tables.
 */
#include "sales/invoices/register/InvoiceDetailRules.h"

#include "common/money/Decimal.h"
#include "common/money/Fils.h"
#include "common/money/Roundings.h"
#include "core/date/Dates.h"
#include "core/money/MoneyText.h"

#include <QHash>
#include <initializer_list>
#include <map>

namespace tamarel::sales {

using money::jsonNumberOrZero;

namespace {

// A field that is absent and a field that is explicitly null both count as missing, so a null
// field falls through to the next candidate.
bool present(const QJsonValue &value)
{
    return !value.isUndefined() && !value.isNull();
}

// The first of `fields` that the record carries, read as a number.
double firstNumber(const QJsonObject &record, std::initializer_list<const char16_t *> fields)
{
    // A present field wins even when it reads as zero; later fields in the list are consulted only
    // when the earlier ones are missing.
    for (const char16_t *field : fields) {
        const QJsonValue value = record.value(QStringView(field));
        if (present(value))
            return jsonNumberOrZero(value);
    }
    return 0;
}

// A numeric id is printed with 15 significant digits, so 1234 reads as "1234"; a missing id reads
// as an empty string, which callers treat as no id.
QString idText(const QJsonValue &value)
{
    return value.isDouble() ? QString::number(value.toDouble(), 'g', 15) : value.toString();
}

double quantityOf(const QJsonObject &line)
{
    return firstNumber(line, {u"qty", u"quantity"});
}

double unitPriceOf(const QJsonObject &line)
{
    return firstNumber(line, {u"unitPrice", u"rate"});
}

// A stored amount in whole fils; the service writes them exactly.
money::Fils filsOf(const QJsonValue &value)
{
    return money::readDecimal(value, money::kFilsScale).units;
}

} // namespace

// Twelve significant digits hide floating-point noise: 0.1 + 0.2 prints as "0.3".
QString plainNumber(double value)
{
    return QString::number(value, 'g', 12);
}

bool isChargeLine(const QJsonObject &line)
{
    // For example, a "service" line with no stockId is a charge, while a "goods" line with no
    // stockId stays an item.
    const QString type = line.value(u"_type").toString();
    return type == u"expense" || (idText(line.value(u"stockId")).isEmpty() && type != u"goods");
}

double lineDiscountAmount(const QJsonObject &line)
{
    return firstNumber(line, {u"discountAed", u"discountAED", u"discAmt"});
}

QString discountCellText(const QJsonObject &line, const QString &currency)
{
    // A zero amount shows the dash even when a percentage is set; a percentage discount shows the
    // raw `discount` figure before the money amount.
    const double amount = lineDiscountAmount(line);
    if (amount == 0)
        return QStringLiteral("—");
    if (line.value(u"discountType").toString() == u"percentage")
        return plainNumber(jsonNumberOrZero(line.value(u"discount"))) + QStringLiteral("% (") +
               core::formatMoney(amount, currency) + u')';
    return core::formatMoney(amount, currency);
}

ItemsTab itemsTab(const QJsonObject &invoice)
{
    QString currency = invoice.value(u"currency").toString();
    // An invoice without a currency is shown in AED.
    if (currency.isEmpty())
        currency = QStringLiteral("AED");
    const auto money = [&currency](money::Fils amount) { return core::formatMoney(money::fromFils(amount), currency); };
    ItemsTab tab;
    // The map is keyed by the rate in percent-scale units, so rates that read to the same decimal
    // share one row and the rows come out in ascending rate order.
    std::map<std::int64_t, money::Fils> vatByRate;
    for (const QJsonValue &value : invoice.value(u"lineItems").toArray()) {
        const QJsonObject line = value.toObject();
        const money::Fils total = filsOf(line.value(u"total"));
        // Charges show only their own total and add nothing to the subtotal, the discount or the
        // VAT.
        if (isChargeLine(line)) {
            tab.charges.append(
                {line.value(u"desc").toString(), total < 0 ? QStringLiteral("−") + money(-total) : money(total)});
            continue;
        }
        tab.items.append({line.value(u"desc").toString(), plainNumber(quantityOf(line)),
                          core::formatAmount(unitPriceOf(line)), discountCellText(line, currency),
                          plainNumber(jsonNumberOrZero(line.value(u"taxRate"))) + u'%',
                          core::formatAmount(money::fromFils(total))});
        const money::Fils gross = filsOf(line.value(u"subtotal"));
        const money::Fils discount = filsOf(line.value(u"discAmt"));
        tab.subtotal += gross;
        tab.discount += discount;
        // The VAT the service stored for the line; a line stored without it
        // carries its VAT inside its total.
        const QJsonValue stored = line.value(u"taxAmt");
        // For example, subtotal 100000 fils, discount 0 and total 105000 fils with no taxAmt give
        // 5000 fils of VAT.
        const money::Fils vat = present(stored) ? filsOf(stored) : total - (gross - discount);
        vatByRate[money::readDecimal(line.value(u"taxRate"), money::kPercentScale).units] += vat;
    }
    // One row per rate, with the rate written back as text, e.g. "VAT (5%)".
    for (const auto &[rate, vat] : vatByRate) {
        tab.vat.append({QStringLiteral("VAT (") +
                            QString::fromStdString(money::decimalText(rate, money::kPercentScale)) +
                            QStringLiteral("%)"),
                        money(vat)});
    }
    tab.subtotalText = money(tab.subtotal);
    tab.discountText = money(tab.discount);
    // Total is the stored grandTotal, not a sum of the rows above it.
    tab.total = money(filsOf(invoice.value(u"totals").toObject().value(u"grandTotal")));
    return tab;
}

PaymentText paymentText(const QJsonObject &payment)
{
    PaymentText out;
    const double amount = jsonNumberOrZero(payment.value(u"amount"));
    const double refunded = jsonNumberOrZero(payment.value(u"refundedAmount"));
    const bool isRefunded = payment.value(u"isRefunded").toBool();
    out.id = idText(payment.value(u"_id"));
    out.number = payment.value(u"paymentNumber").toString();
    out.mode = payment.value(u"paymentMode").toString();
    if (out.mode.isEmpty())
        out.mode = QStringLiteral("Other");
    // Counted as a whole refund when the flag is set and the refund is within half a fils of the
    // amount: 100 paid and 99.996 refunded counts as whole.
    const bool whole = isRefunded && refunded >= amount - 0.005;
    if (whole)
        out.refund = QStringLiteral("Refunded");
    else if (isRefunded)
        out.refund = QStringLiteral("Partial Refund ") + core::formatAed(refunded);
    const QString reference = payment.value(u"reference").toString();
    if (!reference.isEmpty())
        out.reference = QStringLiteral("Ref: ") + reference;
    out.amount = core::formatAed(amount);
    // Net is always amount minus refunded, even when isRefunded is false.
    out.netAmount = amount - refunded;
    if (isRefunded && !whole)
        out.net = QStringLiteral("Net: ") + core::formatAed(out.netAmount);
    // The date falls back to createdAt, and to "—" when neither is present.
    QString date = payment.value(u"date").toString();
    if (date.isEmpty())
        date = payment.value(u"createdAt").toString();
    out.date = date.isEmpty() ? QStringLiteral("—") : core::formatDate(date);
    // Reversible while more than 0.005 is left: 300 paid and 50 refunded gives a net of 250, a
    // "Net: AED 250.00" line and a reverse link.
    out.reversible = out.netAmount > 0.005;
    return out;
}

PaymentsTab paymentsTab(const QJsonArray &payments)
{
    PaymentsTab tab;
    for (const QJsonValue &value : payments) {
        PaymentText text = paymentText(value.toObject());
        // Every payment adds its net, so a fully refunded payment adds about zero.
        tab.totalNet += text.netAmount;
        tab.payments.append(std::move(text));
    }
    return tab;
}

QString creditBadgeKey(const QString &status)
{
    // The badge's colours are named after invoice statuses of the same colour.
    static const QHash<QString, QString> keys{{"pending_approval", "partial"},
                                              {"approved", "unpaid"},
                                              {"applied", "paid"},
                                              {"closed", "proforma"},
                                              {"void", "void"}};
    // Unknown statuses, and "draft" itself, use the "draft" colour key.
    return keys.value(status, QStringLiteral("draft"));
}

QString creditStatusLabel(const QString &status)
{
    static const QHash<QString, QString> labels{{"draft", "Draft"},       {"pending_approval", "Pending Approval"},
                                                {"approved", "Approved"}, {"applied", "Applied"},
                                                {"closed", "Closed"},     {"void", "Void"}};
    return labels.value(status, QStringLiteral("Draft"));
}

CreditText creditText(const QJsonObject &note, const QString &invoiceId)
{
    CreditText out;
    out.number = note.value(u"creditNoteNumber").toString();
    out.reason = note.value(u"reason").toString();
    if (out.reason.isEmpty())
        out.reason = QStringLiteral("—");
    out.status = note.value(u"status").toString();
    out.statusLabel = creditStatusLabel(out.status);
    const QJsonValue grandTotal = note.value(u"totals").toObject().value(u"grandTotal");
    // For an applied or closed note, the amount is only what went to this invoice: a matching
    // appliedToInvoiceId uses appliedToInvoiceAmount; with no target but this invoice as the
    // source, it uses appliedAmount or else grandTotal; otherwise otherInvoice is set and the
    // amount stays 0.
    if (out.status == u"applied" || out.status == u"closed") {
        out.countsAsApplied = true;
        const QString appliedTo = idText(note.value(u"appliedToInvoiceId"));
        // The non-empty check stops an empty invoiceId from matching a note that has no
        // appliedToInvoiceId.
        if (!appliedTo.isEmpty() && appliedTo == invoiceId) {
            out.amount = jsonNumberOrZero(note.value(u"appliedToInvoiceAmount"));
        } else if (appliedTo.isEmpty() && idText(note.value(u"sourceDocId")) == invoiceId) {
            const QJsonValue applied = note.value(u"appliedAmount");
            out.amount = jsonNumberOrZero(present(applied) ? applied : grandTotal);
        } else {
            out.otherInvoice = true;
        }
    } else {
        // Notes not yet applied show their grandTotal, else remainingAmount; they are listed but
        // never counted in totalApplied.
        out.amount = jsonNumberOrZero(present(grandTotal) ? grandTotal : note.value(u"remainingAmount"));
    }
    const double refunded = jsonNumberOrZero(note.value(u"refundedAmount"));
    if (refunded > 0)
        out.refunded = QStringLiteral("+ ") + core::formatAed(refunded) + QStringLiteral(" refunded as cash");
    return out;
}

CreditsTab creditsTab(const QJsonArray &notes, const QString &invoiceId)
{
    CreditsTab tab;
    for (const QJsonValue &value : notes) {
        CreditText text = creditText(value.toObject(), invoiceId);
        // Only applied and closed notes add to the total; a note applied to another invoice adds
        // its amount of 0.
        if (text.countsAsApplied)
            tab.totalApplied += text.amount;
        tab.notes.append(std::move(text));
    }
    return tab;
}

bool hasReturnableItems(const QJsonObject &invoice)
{
    // Returned quantities are summed per itemName across all returns, and lines are matched by
    // their desc text. A "Chair" line of qty 5 with returns of 2 and 3 has nothing left, and lines
    // that share a description share one returned sum.
    QHash<QString, double> returned;
    for (const QJsonValue &entry : invoice.value(u"salesReturns").toArray()) {
        for (const QJsonValue &item : entry.toObject().value(u"items").toArray()) {
            const QJsonObject returnedItem = item.toObject();
            returned[returnedItem.value(u"itemName").toString()] += jsonNumberOrZero(returnedItem.value(u"qty"));
        }
    }
    for (const QJsonValue &value : invoice.value(u"lineItems").toArray()) {
        const QJsonObject line = value.toObject();
        // Charge lines and lines without a stockId are never returnable.
        if (isChargeLine(line) || idText(line.value(u"stockId")).isEmpty())
            continue;
        if (quantityOf(line) - returned.value(line.value(u"desc").toString()) > 0)
            return true;
    }
    return false;
}

bool mailFailed(const QString &status)
{
    // A case-sensitive prefix check, so "Failed: <reason>" matches.
    return status.startsWith(QStringLiteral("Failed"));
}

InvoiceMail lastInvoiceMail(const QJsonArray &history, const QJsonObject &record)
{
    // Walks from the end, so the last entry that carries a mailId is taken as the newest; entries
    // without one are skipped.
    for (auto it = history.end(); it != history.begin();) {
        const QJsonObject entry = (--it)->toObject();
        const QString id = entry.value(u"mailId").toString();
        if (!id.isEmpty())
            return {id, entry.value(u"mailStatus").toString(), entry.value(u"mailError").toString()};
    }
    // Falls back to the record's own fields, which gives all-empty values when the record has
    // none.
    return {record.value(u"mailId").toString(), record.value(u"mailStatus").toString(),
            record.value(u"mailError").toString()};
}

} // namespace tamarel::sales
