/*
 * Builds a tax or proforma invoice's print job. The line table and VAT summary come from pricing
 * the invoice again. Subtotal, discount, VAT, grand total, paid and balance are read from the
 * invoice_amounts row, which must exist. Issuer and customer come from the blocks copied onto the
 * invoice, not from the organization or customer records. An invoice in a currency other than the
 * books' also states its exchange rate, and its VAT and total in the base currency.
 */
#include "server/render/InvoiceDocument.h"

#include "common/money/Decimal.h"
#include "common/money/LineRule.h"
#include "server/documents/DocumentSettle.h"
#include "server/finance/ExchangeRates.h"

#include <QJsonArray>

#include <stdexcept>

namespace tamarel::server::render {

namespace {

// Whole fils as held in the invoice_amounts row, in the invoice's own currency.
struct StoredAmounts {
    money::Fils subtotal, discount, tax, grandTotal, paid, balanceDue;
};

StoredAmounts storedAmounts(store::Session &session, const std::string &orgId, const std::string &invoiceId)
{
    const auto rows = session.query("SELECT subtotal_fils, discount_fils, tax_fils, grand_total_fils, "
                                    "amount_paid_fils, balance_due_fils FROM invoice_amounts "
                                    "WHERE invoice_id = ? AND org_id = ?",
                                    {invoiceId, orgId});
    if (rows.empty()) {
        // Never a tax invoice with zero totals: an invoice without its amounts is a fault.
        throw std::logic_error("Invoice " + invoiceId + " has no stored amounts");
    }
    const auto &row = rows.front();
    return {row.integer(0), row.integer(1), row.integer(2), row.integer(3), row.integer(4), row.integer(5)};
}

// A tax invoice in another currency states its rate and its VAT (and total) in
// the currency of the books, converted as the ledger books them.
void addBaseCurrencyFigures(store::Session &session, const std::string &orgId, const QJsonObject &invoice,
                            const StoredAmounts &amounts, PrintedDocument &document)
{
    const auto base = finance::baseCurrency(session, orgId);
    const auto baseText = QString::fromStdString(base);
    // An invoice in the currency of the books (compared ignoring case) needs no conversion.
    if (document.currency.compare(baseText, Qt::CaseInsensitive) == 0) {
        return;
    }
    const auto rate = documents::exchangeRateOf(base, invoice, false);
    // With no usable rate (zero or negative), the exchange fact and the base figures are left out
    // rather than printed as zeros.
    if (rate <= 0) {
        return;
    }
    document.facts.emplace_back(QStringLiteral("Exchange Rate"),
                                QStringLiteral("1 %1 = %2 %3")
                                    .arg(document.currency,
                                         QString::fromStdString(money::decimalText(rate, money::kExchangeRateScale)),
                                         baseText));
    // Converted with inBaseCurrency from the stored VAT and grand total, not from the line
    // figures.
    document.settlement.emplace_back(QStringLiteral("Total VAT (%1)").arg(baseText),
                                     money::inBaseCurrency(amounts.tax, rate));
    document.settlement.emplace_back(QStringLiteral("Grand Total (%1)").arg(baseText),
                                     money::inBaseCurrency(amounts.grandTotal, rate));
}

} // namespace

QString partNumberOf(const QJsonObject &line)
{
    const auto part = fieldText(line, "partNumber");
    // Used as the line detail, so a line with a part number shows it instead of any freight text.
    return part.isEmpty() ? QString() : QStringLiteral("Part No. ") + part;
}

void addTotals(PrintedDocument &document, money::Fils subtotal, money::Fils discount, money::Fils tax)
{
    document.totals.emplace_back(QStringLiteral("Subtotal"), subtotal);
    // A discount of either sign prints negated; a zero discount adds no row.
    if (discount != 0) {
        document.totals.emplace_back(QStringLiteral("Discount"), -discount);
    }
    document.totals.emplace_back(QStringLiteral("Total VAT"), tax);
}

PrintJob invoicePrintJob(store::Session &session, const std::string &orgId, const QJsonObject &invoice)
{
    PrintJob job{.document = {}, .stationery = stationeryOf(session, orgId)};
    auto &document = job.document;
    const bool proforma = invoice.value("type").toString() == QLatin1String("proforma");
    document.title = proforma ? QStringLiteral("PROFORMA INVOICE") : QStringLiteral("TAX INVOICE");
    document.number = documentNumber(invoice, "invoiceNumber");
    const auto issued = dateText(invoice.value("issueDate"));
    document.facts.emplace_back(QStringLiteral("Invoice Date"),
                                issued.isEmpty() ? dateText(invoice.value("createdAt")) : issued);
    addFact(document, QStringLiteral("Due Date"), dateText(invoice.value("dueDate")));
    addFact(document, QStringLiteral("Terms"), fieldText(invoice, "paymentTerms"));
    const auto status = fieldText(invoice, "status");
    // Only draft and void invoices get a status fact; other statuses print none.
    if (status == QLatin1String("draft") || status == QLatin1String("void")) {
        document.facts.emplace_back(QStringLiteral("Status"), status == QLatin1String("void") ? "Void" : "Draft");
    }
    document.issuer = partyOf(invoice.value("from"));
    document.counterpartyLabel = QStringLiteral("Bill To");
    document.counterparty = partyOf(invoice.value("billTo"));
    document.currency = currencyOf(invoice);
    // Only the text under notes.customer prints.
    addSection(document, QStringLiteral("Notes"),
               paragraphsOf(invoice.value("notes").toObject().value("customer").toString()));

    addPricedLines(document, invoice.value("lineItems").toArray(),
                   documents::priceDocument(documents::documentKind("invoice"), invoice), partNumberOf);
    const auto amounts = storedAmounts(session, orgId, fieldText(invoice, "_id").toStdString());
    addTotals(document, amounts.subtotal, amounts.discount, amounts.tax);
    document.grandTotal = amounts.grandTotal;
    // Paid and balance rows appear only once something has been paid.
    if (amounts.paid != 0) {
        document.settlement.emplace_back(QStringLiteral("Amount Paid"), amounts.paid);
        document.settlement.emplace_back(QStringLiteral("Balance Due"), amounts.balanceDue);
    }
    // Runs last, so the base-currency rows follow the paid and balance rows in the settlement
    // list.
    addBaseCurrencyFigures(session, orgId, invoice, amounts, document);
    return job;
}

} // namespace tamarel::server::render
