#pragma once

#include "common/money/Fils.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace tamarel::server::render {

// A party block: the issuing company or the customer (vendor, for purchases).
struct Party {
    QString name;
    QString address;
    QString trn;
};

struct PrintedLine {
    QString description;
    QString quantity; // as the document gives it, e.g. "2" or "1.5"
    money::Fils unitPrice = 0;
    money::Fils discount = 0;
    double taxRate = 0;
    money::Fils tax = 0;
    money::Fils total = 0;
};

struct VatSummaryRow {
    double rate = 0;
    money::Fils taxable = 0;
    money::Fils vat = 0;
};

// What every printed business document shows, already in the words and figures
// of its kind: invoices, quotes, orders and bills all fill this one shape.
struct PrintedDocument {
    QString title; // "TAX INVOICE"
    QString number;
    std::vector<std::pair<QString, QString>> facts; // label and value: dates, terms, references
    Party issuer;
    QString counterpartyLabel; // "Bill To"
    Party counterparty;
    QString currency = QStringLiteral("AED");
    std::vector<PrintedLine> lines;
    money::Fils subtotal = 0;
    money::Fils discountTotal = 0;
    money::Fils taxTotal = 0;
    money::Fils grandTotal = 0;
    std::vector<std::pair<QString, money::Fils>> settlement; // "Amount Paid", "Balance Due", when they matter
    std::vector<VatSummaryRow> vatSummary;
    QString notes;
};

// The organization's stationery. The letterhead covers the whole page; its top
// and bottom shares (percent of the page height) hold its own header and footer,
// so the document is laid out between them.
struct Stationery {
    QByteArray letterhead; // PNG or JPEG bytes, empty for none
    int topShare = 13;
    int bottomShare = 8;
    QByteArray stamp;
};

} // namespace tamarel::server::render
