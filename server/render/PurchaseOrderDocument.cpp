#include "server/render/DocumentPrintJobs.h"

#include "common/money/PurchaseLines.h"
#include "common/money/Roundings.h"

#include <QJsonArray>

namespace tamarel::server::render {

namespace {

double numberOf(const QJsonObject &line, const char *field, const char *older)
{
    const auto value = line.value(QLatin1String(field));
    return money::jsonNumberOrZero(value.isUndefined() || value.isNull() ? line.value(QLatin1String(older)) : value);
}

} // namespace

PrintJob purchaseOrderPrintJob(store::Session &session, const std::string &orgId, const QJsonObject &order)
{
    PrintJob job{.document = {}, .stationery = stationeryOf(session, orgId)};
    auto &document = job.document;
    document.title = QStringLiteral("PURCHASE ORDER");
    document.number = documentNumber(order, "orderNumber");
    const auto ordered = dateText(order.value("orderDate"));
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
    const double vatRate =
        money::purchaseOrderVatRate(money::purchaseOrderOrigin(QStringView(order.value("vendorOrigin").toString())));
    document.currency = currencyOf(order);
    VatByRate vat;
    QList<money::PurchaseOrderLine> priced;
    for (const auto &value : order.value("items").toArray()) {
        const auto line = value.toObject();
        const double quantity = numberOf(line, "quantity", "qty");
        const double rate = numberOf(line, "rate", "unitPrice");
        const double freight = money::jsonNumberOrZero(line.value("freight"));
        const double freightTaxRate = freight > 0 ? money::jsonNumberOrZero(line.value("freightTaxRate")) : 0;
        const auto kind =
            money::discountKindOf(QStringView(line.value("discountType").toString()), money::DiscountKind::Percentage);
        const auto amounts = money::purchaseOrderLine(quantity, rate, money::jsonNumberOrZero(line.value("discount")),
                                                      kind, vatRate, freight, freightTaxRate);
        const auto base = money::toFils(amounts.base);
        document.lines.push_back({.description = firstText(line, {"details", "itemName", "name", "description"}),
                                  .detail = freight > 0 ? freightText(freight, freightTaxRate) : QString(),
                                  .quantity = quantityText(quantity, fieldText(line, "unit")),
                                  .unitPrice = priceText(rate),
                                  .discount = std::max<money::Fils>(0, money::toFils(amounts.gross) - base),
                                  .taxRate = vatRate,
                                  .tax = money::toFils(amounts.tax + amounts.freightTax),
                                  .total = money::toFils(amounts.amount)});
        if (base != 0) {
            vat.add(vatRate, base, money::toFils(amounts.tax));
        }
        if (freight > 0) {
            vat.add(freightTaxRate, money::toFils(amounts.freight), money::toFils(amounts.freightTax));
        }
        priced.append(amounts);
    }
    document.vatSummary = vat.rows();
    const auto totals = money::purchaseOrderTotals(priced, money::jsonNumberOrZero(order.value("shippingCharges")),
                                                   money::jsonNumberOrZero(order.value("adjustment")));
    document.totals.emplace_back(QStringLiteral("Subtotal"), money::toFils(totals.subTotal));
    document.totals.emplace_back(QStringLiteral("Total VAT"), money::toFils(totals.totalVat));
    addCharges(document, money::toFils(totals.shipping), money::toFils(totals.adjustment));
    document.grandTotal = money::toFils(totals.grandTotal);

    addSection(document, QStringLiteral("Deliver To"), paragraphsOf(order.value("deliveryAddressLine").toString()));
    addSection(document, QStringLiteral("Notes"), paragraphsOf(firstText(order, {"customerNotes", "notes"})));
    addSection(document, QStringLiteral("Terms & Conditions"),
               paragraphsOf(order.value("termsAndConditions").toString()));
    return job;
}

} // namespace tamarel::server::render
