#include "server/render/InvoiceDocument.h"

#include "common/money/Roundings.h"
#include "server/orgs/Organizations.h"
#include "server/sales/InvoicePricing.h"

#include <QDate>
#include <QJsonArray>

#include <algorithm>

#include <map>

namespace tamarel::server::render {

namespace {

QString textOf(const QJsonObject &object, const char *field)
{
    const auto value = object.value(QLatin1String(field));
    return value.isDouble() ? QString::number(value.toDouble(), 'g', 15) : value.toString().trimmed();
}

QByteArray imageBytes(const QJsonValue &dataUrl)
{
    const auto text = dataUrl.toString().toLatin1();
    const auto comma = text.indexOf(',');
    return comma < 0 ? QByteArray() : QByteArray::fromBase64(text.mid(comma + 1));
}

Party partyOf(const QJsonValue &block)
{
    const auto object = block.toObject();
    return {textOf(object, "name"), textOf(object, "address"), textOf(object, "trn")};
}

money::Fils unitPriceOf(const QJsonObject &line)
{
    return money::toFils(money::jsonNumberOrZero(line.value("unitPrice")));
}

QString descriptionOf(const QJsonObject &line)
{
    for (const auto *field : {"desc", "description", "itemName", "name"}) {
        if (const auto text = textOf(line, field); !text.isEmpty()) {
            return text;
        }
    }
    return {};
}

// dd Mon yyyy, as the register shows dates.
QString dateText(const QString &isoDate)
{
    const auto date = QDate::fromString(isoDate.left(10), Qt::ISODate);
    return date.isValid() ? date.toString(QStringLiteral("dd MMM yyyy")) : isoDate;
}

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
        return {};
    }
    const auto &row = rows.front();
    return {row.integer(0), row.integer(1), row.integer(2), row.integer(3), row.integer(4), row.integer(5)};
}

} // namespace

Stationery stationeryOf(store::Session &session, const std::string &orgId)
{
    const auto organization = orgs::loadOrganization(session, orgId);
    QJsonObject images;
    orgs::addImages(session, orgId, images);
    Stationery stationery;
    stationery.letterhead = imageBytes(images.value("letterheadImage"));
    stationery.stamp = imageBytes(images.value("stampImage"));
    stationery.topShare = std::clamp(organization.body.value("letterheadTopPad").toInt(13), 0, 50);
    stationery.bottomShare = std::clamp(organization.body.value("letterheadBottomPad").toInt(8), 0, 50);
    return stationery;
}

PrintJob invoicePrintJob(store::Session &session, const std::string &orgId, const QJsonObject &invoice)
{
    PrintJob job{.document = {}, .stationery = stationeryOf(session, orgId)};
    auto &document = job.document;
    const bool proforma = invoice.value("type").toString() == QLatin1String("proforma");
    document.title = proforma ? QStringLiteral("PROFORMA INVOICE") : QStringLiteral("TAX INVOICE");
    document.number = textOf(invoice, "invoiceNumber");
    if (document.number.isEmpty()) {
        document.number = textOf(invoice, "_id");
    }
    const auto issueDate = textOf(invoice, "issueDate");
    document.facts.emplace_back(QStringLiteral("Invoice Date"),
                                dateText(issueDate.isEmpty() ? textOf(invoice, "createdAt") : issueDate));
    if (const auto due = textOf(invoice, "dueDate"); !due.isEmpty()) {
        document.facts.emplace_back(QStringLiteral("Due Date"), dateText(due));
    }
    if (const auto terms = textOf(invoice, "paymentTerms"); !terms.isEmpty()) {
        document.facts.emplace_back(QStringLiteral("Terms"), terms);
    }
    const auto status = textOf(invoice, "status");
    if (status == QLatin1String("draft") || status == QLatin1String("void")) {
        document.facts.emplace_back(QStringLiteral("Status"), status == QLatin1String("void") ? "Void" : "Draft");
    }
    document.issuer = partyOf(invoice.value("from"));
    document.counterpartyLabel = QStringLiteral("Bill To");
    document.counterparty = partyOf(invoice.value("billTo"));
    document.currency = textOf(invoice, "currency");
    if (document.currency.isEmpty()) {
        document.currency = QStringLiteral("AED");
    }
    document.notes = invoice.value("notes").toObject().value("customer").toString().trimmed();

    const auto lines = invoice.value("lineItems").toArray();
    const auto priced = sales::priceInvoice(lines);
    std::map<double, VatSummaryRow> byRate;
    for (qsizetype i = 0; i < lines.size() && i < static_cast<qsizetype>(priced.lines.size()); ++i) {
        const auto line = lines.at(i).toObject();
        const auto &booked = priced.lines[static_cast<std::size_t>(i)];
        document.lines.push_back({.description = descriptionOf(line),
                                  .quantity = QString::number(booked.quantity, 'g', 12),
                                  .unitPrice = unitPriceOf(line),
                                  .discount = booked.discount,
                                  .taxRate = booked.taxRate,
                                  .tax = booked.tax,
                                  .total = booked.total});
        auto &vat = byRate[booked.taxRate];
        vat.rate = booked.taxRate;
        vat.taxable += booked.net();
        vat.vat += booked.tax;
    }
    for (const auto &[rate, row] : byRate) {
        document.vatSummary.push_back(row);
    }

    const auto amounts = storedAmounts(session, orgId, textOf(invoice, "_id").toStdString());
    document.subtotal = amounts.subtotal;
    document.discountTotal = amounts.discount;
    document.taxTotal = amounts.tax;
    document.grandTotal = amounts.grandTotal;
    if (amounts.paid != 0) {
        document.settlement.emplace_back(QStringLiteral("Amount Paid"), amounts.paid);
        document.settlement.emplace_back(QStringLiteral("Balance Due"), amounts.balanceDue);
    }
    return job;
}

} // namespace tamarel::server::render
