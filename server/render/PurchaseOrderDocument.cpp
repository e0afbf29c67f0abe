/*
 * Turns a purchase order record into a print job. It uses the organization's stationery and shows
 * the order's dates and references as facts, the organization as issuer and the vendor as
 * counterparty. Lines and totals come from the documents pricing applied to the order. The
 * delivery address, notes and terms follow as text sections.
 */
#include "server/render/DocumentPrintJobs.h"

#include <QJsonArray>

namespace tamarel::server::render {

PrintJob purchaseOrderPrintJob(store::Session &session, const std::string &orgId, const QJsonObject &order)
{
    PrintJob job{.document = {}, .stationery = stationeryOf(session, orgId)};
    auto &document = job.document;
    document.title = QStringLiteral("PURCHASE ORDER");
    document.number = documentNumber(order, "orderNumber");
    const auto ordered = dateText(order.value("orderDate"));
    // Each date has a fallback field: the order date falls back to createdAt, and the expected
    // delivery falls back to expectedDate.
    addFact(document, QStringLiteral("Order Date"), ordered.isEmpty() ? dateText(order.value("createdAt")) : ordered);
    const auto expected = dateText(order.value("expectedDeliveryDate"));
    addFact(document, QStringLiteral("Expected Delivery"),
            expected.isEmpty() ? dateText(order.value("expectedDate")) : expected);
    addFact(document, QStringLiteral("Payment Terms"), fieldText(order, "paymentTerms"));
    addFact(document, QStringLiteral("Supplier Reference"), firstText(order, {"referenceNo", "lpoNumber"}));
    addFact(document, QStringLiteral("Project"), fieldText(order, "project"));

    document.issuer = organizationParty(session, orgId);
    document.counterpartyLabel = QStringLiteral("Vendor");
    document.counterparty = {
        fieldText(order, "vendorName"), fieldText(order, "vendorAddress"), fieldText(order, "vendorTrn"), {}};
    addDetail(document.counterparty, QStringLiteral("P.O. Box"), fieldText(order, "vendorPoBox"));
    addDetail(document.counterparty, QStringLiteral("Tel"), fieldText(order, "vendorPhone"));
    addDetail(document.counterparty, QStringLiteral("Email"), fieldText(order, "vendorEmail"));
    addDetail(document.counterparty, QStringLiteral("Attn"), fieldText(order, "attentionTo"));

    // One VAT rate for the whole order, from where the vendor trades.
    const auto priced = documents::priceDocument(documents::documentKind("purchase_order"), order);
    document.currency = currencyOf(order);
    // The items are printed together with the figures priceDocument computed from the order.
    addPricedLines(document, order.value("items").toArray(), priced);
    const auto &totals = priced.figures;
    // Freight counts toward the subtotal: a net of 1000 fils and freight of 50 fils print a
    // subtotal of 1050.
    document.totals.emplace_back(QStringLiteral("Subtotal"), totals.net + totals.freight);
    document.totals.emplace_back(QStringLiteral("Total VAT"), totals.tax);
    // Shipping and adjustment come after the VAT row. The grand total is the priced total, not a
    // sum of the printed rows.
    addCharges(document, totals.shipping, totals.adjustment);
    document.grandTotal = totals.total;

    addSection(document, QStringLiteral("Deliver To"), paragraphsOf(order.value("deliveryAddressLine").toString()));
    addSection(document, QStringLiteral("Notes"), paragraphsOf(firstText(order, {"customerNotes", "notes"})));
    addSection(document, QStringLiteral("Terms & Conditions"),
               paragraphsOf(order.value("termsAndConditions").toString()));
    return job;
}

} // namespace tamarel::server::render
