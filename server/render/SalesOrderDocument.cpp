/*
 * Builds the printable sales order from a stored order's JSON. It fills a PrintJob with the
 * organization's stationery, a title, the order number and a set of dated facts, then the issuing
 * organization and the customer, the priced lines with their totals, and two text sections. The
 * printed lines and the totals below them come from one pricing pass over the order, so they share
 * the same figures.
 */
#include "server/render/DocumentPrintJobs.h"

#include "common/money/PaymentTerms.h"

#include <QJsonArray>

#include <algorithm>

namespace tamarel::server::render {

namespace {

// The order terms key as its label; a key outside the table prints as it is.
QString termsLabel(const QString &key)
{
    // Looks the key up in money::orderTerms(), a sequence of key and label pairs; the first pair
    // whose key matches gives the label.
    const auto &terms = money::orderTerms();
    const auto found = std::find_if(terms.begin(), terms.end(), [&](const auto &term) { return term.first == key; });
    return found == terms.end() ? key : found->second;
}

} // namespace

PrintJob salesOrderPrintJob(store::Session &session, const std::string &orgId, const QJsonObject &order)
{
    PrintJob job{.document = {}, .stationery = stationeryOf(session, orgId)};
    auto &document = job.document;
    document.title = QStringLiteral("SALES ORDER");
    document.number = documentNumber(order, "orderNumber");
    const auto ordered = dateText(order.value("orderDate"));
    // An order without its own date falls back to its creation time, so the fact still shows when
    // only `createdAt` is set.
    addFact(document, QStringLiteral("Order Date"), ordered.isEmpty() ? dateText(order.value("createdAt")) : ordered);
    addFact(document, QStringLiteral("LPO Number"), fieldText(order, "lpoNumber"));
    addFact(document, QStringLiteral("LPO Date"), dateText(order.value("lpoDate")));
    addFact(document, QStringLiteral("Expected Shipment"), dateText(order.value("expectedShipmentDate")));
    addFact(document, QStringLiteral("Payment Terms"), termsLabel(fieldText(order, "paymentTerms")));

    document.issuer = organizationParty(session, orgId);
    document.counterpartyLabel = QStringLiteral("Customer");
    document.counterparty.name = fieldText(order, "customerName");
    // The name from the order is set before the stored customer's party is merged in, so the
    // order's own name is not replaced by the stored one.
    fillEmpty(document.counterparty, customerParty(session, orgId, fieldText(order, "customerId")));
    addDetail(document.counterparty, QStringLiteral("Customer Code"), fieldText(order, "customerCode"));

    // Each line at its own VAT rate; the amounts shown are after discount.
    const auto priced = documents::priceDocument(documents::documentKind("sales_order"), order);
    addPricedLines(document, order.value("items").toArray(), priced, [](const QJsonObject &line) {
        const auto sku = fieldText(line, "sku");
        // A line without a SKU gets empty text rather than a bare "SKU " label.
        return sku.isEmpty() ? QString() : QStringLiteral("SKU ") + sku;
    });
    const auto &totals = priced.figures;
    document.totals.emplace_back(QStringLiteral("Subtotal"), totals.net);
    document.totals.emplace_back(QStringLiteral("Total VAT"), totals.tax);
    addCharges(document, totals.shipping, totals.adjustment);
    document.grandTotal = totals.total;

    addSection(document, QStringLiteral("Notes"), paragraphsOf(order.value("customerNotes").toString()));
    addSection(document, QStringLiteral("Terms & Conditions"),
               paragraphsOf(order.value("termsAndConditions").toString()));
    return job;
}

} // namespace tamarel::server::render
