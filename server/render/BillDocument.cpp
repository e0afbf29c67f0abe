/*
 * Builds a vendor bill's print job. Heading facts with empty values are left out, and the vendor
 * block comes from the bill's own fields rather than a vendor record. Lines and totals come from
 * pricing the bill again by the bill kind's rule, so totals stored on the record are not printed.
 */
#include "server/render/DocumentPrintJobs.h"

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
    // Printed only when the flag is set, as a fixed "Applicable" fact after the others.
    if (bill.value("rcmApplicable").toBool()) {
        document.facts.emplace_back(QStringLiteral("Reverse Charge"), QStringLiteral("Applicable"));
    }

    document.issuer = organizationParty(session, orgId);
    document.counterpartyLabel = QStringLiteral("Vendor");
    document.counterparty = {
        fieldText(bill, "vendorName"), fieldText(bill, "vendorAddress"), fieldText(bill, "vendorTrn"), {}};

    document.currency = currencyOf(bill);
    const auto priced = documents::priceDocument(documents::documentKind("bill"), bill);
    addPricedLines(document, bill.value("lineItems").toArray(), priced);
    const auto &totals = priced.figures;
    // Gross and the discount (shown negative) appear only when there is a discount; otherwise the
    // subtotal row stands alone.
    if (totals.discount > 0) {
        document.totals.emplace_back(QStringLiteral("Gross Total"), totals.gross);
        document.totals.emplace_back(QStringLiteral("Discount"), -totals.discount);
    }
    // Freight counts toward the subtotal before VAT: a net of 1,000.00 with 50.00 freight prints
    // 1,050.00.
    document.totals.emplace_back(QStringLiteral("Subtotal (excl. VAT)"), totals.net + totals.freight);
    document.totals.emplace_back(QStringLiteral("Total VAT"), totals.tax);
    addCharges(document, totals.shipping, totals.adjustment);
    document.grandTotal = totals.total;
    addSection(document, QStringLiteral("Notes"), paragraphsOf(bill.value("notes").toString()));
    return job;
}

} // namespace tamarel::server::render
