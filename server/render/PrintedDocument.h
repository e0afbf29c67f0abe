#pragma once

#include "common/money/Fils.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace tamarel::server::render {

// A party block: the issuing company, the customer, or the vendor.
struct Party {
    QString name;
    QString address;
    QString trn;
    QStringList details; // P.O. box, telephone, e-mail, attention ...
};

struct PrintedLine {
    QString description;
    QString detail;    // under the description: part number, freight
    QString quantity;  // as the document gives it, with its unit: "2", "1.5 Kg"
    QString unitPrice; // as priced, finer than the fils when entered so
    money::Fils discount = 0;
    std::int64_t taxRate = 0; // percent, money::kPercentScale
    money::Fils tax = 0;
    money::Fils total = 0;
};

struct VatSummaryRow {
    std::int64_t rate = 0; // percent, money::kPercentScale
    money::Fils taxable = 0;
    money::Fils vat = 0;
};

// Notes and terms under the totals: paragraphs, bullets or numbered items.
struct TextSection {
    enum class Marker { None, Bullet, Number };
    QString title;
    QStringList items;
    Marker marker = Marker::None;
};

struct Signatory {
    QString name;
    QString title;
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
    // A letter's opening before the lines: its subject and paragraphs (salutation, introduction).
    QString subject;
    QStringList opening;
    QString currency = QStringLiteral("AED");
    // Documents whose VAT is taken on the whole (sales orders) print no VAT per line.
    bool vatPerLine = true;
    std::vector<PrintedLine> lines;
    std::vector<std::pair<QString, money::Fils>> totals; // the rows above the grand total
    money::Fils grandTotal = 0;
    std::vector<std::pair<QString, money::Fils>> settlement; // "Amount Paid", "Balance Due", when they matter
    std::vector<VatSummaryRow> vatSummary;
    std::vector<TextSection> sections;
    Signatory signatory; // printed under the signature line when named
};

// The organization's stationery. The letterhead is drawn in its own proportions
// (LetterheadLayout.h); the top and bottom shares (percent of its drawn height)
// hold a full-page design's own header and footer, so the document is laid out
// between them.
struct Stationery {
    QByteArray letterhead; // PNG or JPEG bytes, empty for none
    int topShare = 13;
    int bottomShare = 8;
    QByteArray stamp;
};

} // namespace tamarel::server::render
