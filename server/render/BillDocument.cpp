#include "server/render/DocumentPrintJobs.h"

#include "common/money/PurchaseLines.h"
#include "common/money/Roundings.h"

#include <QJsonArray>

namespace tamarel::server::render {

PrintJob billPrintJob(store::Session &session, const std::string &orgId, const QJsonObject &bill)
{
    PrintJob job{.document = {}, .stationery = stationeryOf(session, orgId)};
    auto &document = job.document;
    document.title = QStringLiteral("BILL");
    document.number = documentNumber(bill, "billNumber");
    addFact(document, QStringLiteral("Bill Date"), dateText(bill.value("billDate")));
    addFact(document, QStringLiteral("Due Date"), dateText(bill.value("dueDate")));
    addFact(document, QStringLiteral("Payment Terms"), fieldText(bill, "paymentTerms"));
    addFact(document, QStringLiteral("Vendor Ref"), fieldText(bill, "vendorRef"));
    addFact(document, QStringLiteral("PO #"), fieldText(bill, "poNumber"));
    addFact(document, QStringLiteral("GRN #"), fieldText(bill, "grnNumber"));
    addFact(document, QStringLiteral("Place of Supply"), fieldText(bill, "placeOfSupply"));
    if (bill.value("rcmApplicable").toBool()) {
        document.facts.emplace_back(QStringLiteral("Reverse Charge"), QStringLiteral("Applicable"));
    }

    document.issuer = organizationParty(session, orgId);
    document.counterpartyLabel = QStringLiteral("Vendor");
    document.counterparty = {
        fieldText(bill, "vendorName"), fieldText(bill, "vendorAddress"), fieldText(bill, "vendorTrn"), {}};

    document.currency = currencyOf(bill);
    VatByRate vat;
    QList<money::BillLine> priced;
    for (const auto &value : bill.value("lineItems").toArray()) {
        const auto line = value.toObject();
        const double quantity = money::jsonNumberOrZero(line.value("qty"));
        const double unitPrice = money::jsonNumberOrZero(line.value("unitPrice"));
        const double taxRate = money::jsonNumberOrZero(line.value("taxRate"));
        const double freightTaxRate = money::jsonNumberOrZero(line.value("freightTaxRate"));
        const auto kind =
            money::discountKindOf(QStringView(line.value("discountType").toString()), money::DiscountKind::Fixed);
        const auto amounts = money::billLine(quantity, unitPrice, money::jsonNumberOrZero(line.value("discount")), kind,
                                             taxRate, money::jsonNumberOrZero(line.value("freight")), freightTaxRate);
        document.lines.push_back(
            {.description = firstText(line, {"description", "desc", "details", "itemName", "name"}),
             .detail = amounts.freight > 0 ? freightText(amounts.freight, freightTaxRate) : QString(),
             .quantity = quantityText(quantity, fieldText(line, "unit")),
             .unitPrice = priceText(unitPrice),
             .discount = money::toFils(amounts.discAmt),
             .taxRate = taxRate,
             .tax = money::toFils(amounts.taxAmt + amounts.freightTax),
             .total = money::toFils(amounts.total)});
        vat.add(taxRate, money::toFils(amounts.subtotal), money::toFils(amounts.taxAmt));
        if (amounts.freight > 0) {
            vat.add(freightTaxRate, money::toFils(amounts.freight), money::toFils(amounts.freightTax));
        }
        priced.append(amounts);
    }
    document.vatSummary = vat.rows();

    // Shipping and adjustment are entries the bill keeps with its totals.
    const auto sent = bill.value("totals").toObject();
    const auto entry = [&](const char *field, const char *older) {
        const auto value = sent.value(QLatin1String(field));
        return money::jsonNumberOrZero(value.isUndefined() ? bill.value(QLatin1String(older)) : value);
    };
    const auto totals =
        money::billTotals(priced, entry("shipping", "shippingCharges"), entry("adjustment", "adjustment"));
    if (totals.discountTotal > 0) {
        document.totals.emplace_back(QStringLiteral("Gross Total"), money::toFils(totals.grossTotal));
        document.totals.emplace_back(QStringLiteral("Discount"), -money::toFils(totals.discountTotal));
    }
    document.totals.emplace_back(QStringLiteral("Subtotal (excl. VAT)"), money::toFils(totals.subtotal));
    document.totals.emplace_back(QStringLiteral("Total VAT"), money::toFils(totals.taxTotal));
    addCharges(document, money::toFils(totals.shipping), money::toFils(totals.adjustment));
    document.grandTotal = money::toFils(totals.grandTotal);
    addSection(document, QStringLiteral("Notes"), paragraphsOf(bill.value("notes").toString()));
    return job;
}

} // namespace tamarel::server::render
