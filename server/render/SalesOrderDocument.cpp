#include "server/render/DocumentPrintJobs.h"

#include "common/money/DocumentLines.h"
#include "common/money/PaymentTerms.h"
#include "common/money/Roundings.h"

#include <QJsonArray>

#include <algorithm>

namespace tamarel::server::render {

namespace {

// The order terms key as its label; a key outside the table prints as it is.
QString termsLabel(const QString &key)
{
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
    addFact(document, QStringLiteral("Order Date"), ordered.isEmpty() ? dateText(order.value("createdAt")) : ordered);
    addFact(document, QStringLiteral("LPO Number"), fieldText(order, "lpoNumber"));
    addFact(document, QStringLiteral("LPO Date"), dateText(order.value("lpoDate")));
    addFact(document, QStringLiteral("Expected Shipment"), dateText(order.value("expectedShipmentDate")));
    addFact(document, QStringLiteral("Payment Terms"), termsLabel(fieldText(order, "paymentTerms")));

    document.issuer = organizationParty(session, orgId);
    document.counterpartyLabel = QStringLiteral("Customer");
    document.counterparty.name = fieldText(order, "customerName");
    fillEmpty(document.counterparty, customerParty(session, orgId, fieldText(order, "customerId")));
    addDetail(document.counterparty, QStringLiteral("Customer Code"), fieldText(order, "customerCode"));

    // The order's VAT is a flat rate on the sum of the line amounts, not per line.
    document.vatPerLine = false;
    QList<double> amounts;
    money::Fils subTotal = 0;
    for (const auto &value : order.value("items").toArray()) {
        const auto line = value.toObject();
        const double quantity = money::jsonNumberOrZero(line.value("quantity"));
        const double rate = money::jsonNumberOrZero(line.value("rate"));
        const auto kind =
            money::discountKindOf(QStringView(line.value("discountType").toString()), money::DiscountKind::Percentage);
        const auto priced =
            money::salesOrderLine(quantity, rate, money::jsonNumberOrZero(line.value("discount")), kind);
        const double amount = money::numberOrZero(QStringView(priced.amount));
        const auto sku = fieldText(line, "sku");
        document.lines.push_back(
            {.description = firstText(line, {"name", "details", "description", "desc", "itemName"}),
             .detail = sku.isEmpty() ? QString() : QStringLiteral("SKU ") + sku,
             .quantity = quantityText(quantity, fieldText(line, "unit")),
             .unitPrice = priceText(rate),
             .discount = money::toFils(money::numberOrZero(QStringView(priced.shownDiscount.value_or(QString())))),
             .total = money::toFils(amount)});
        amounts.append(amount);
        subTotal += money::toFils(amount);
    }
    const double shipping = money::jsonNumberOrZero(order.value("shippingCharges"));
    const double adjustment = money::jsonNumberOrZero(order.value("adjustment"));
    const auto totals = money::salesOrderTotals(amounts, shipping, adjustment);
    const auto vat = money::toFils(totals.vat);
    // Shipping is never below 0; the adjustment is signed.
    const auto shippingFils = money::toFils(std::max(0.0, shipping));
    const auto adjustmentFils = money::toFils(adjustment);
    document.totals.emplace_back(QStringLiteral("Subtotal"), subTotal);
    document.totals.emplace_back(QStringLiteral("VAT (5%)"), vat);
    addCharges(document, shippingFils, adjustmentFils);
    document.grandTotal = subTotal + vat + shippingFils + adjustmentFils;
    document.vatSummary = {{5, subTotal, vat}};

    addSection(document, QStringLiteral("Notes"), paragraphsOf(order.value("customerNotes").toString()));
    addSection(document, QStringLiteral("Terms & Conditions"),
               paragraphsOf(order.value("termsAndConditions").toString()));
    return job;
}

} // namespace tamarel::server::render
