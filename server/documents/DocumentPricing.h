#pragma once

#include "common/money/LineRule.h"
#include "server/documents/DocumentKind.h"

#include <QJsonObject>

#include <string>
#include <vector>

namespace tamarel::server::documents {

// The largest amount a document or any of its lines may come to: 100 billion
// currency units, far above any invoice and far below where sums could overflow.
inline constexpr money::Fils kLargestAmount = 10'000'000'000'000;

struct PricedLine {
    money::LineInput input;
    money::LineFigures figures;
    bool charge = false; // a charge line: other income, no stock
    std::string itemId;  // the catalogue item, when the line is one
    QString description;
};

struct PricedDocument {
    std::vector<PricedLine> lines;
    money::DocumentFigures figures;
};

// Reads a record's lines, shipping and adjustment exactly, as its kind names
// them, and prices them with the shared line rule. Numbers may come as JSON
// numbers or numeric text ("" is 0); anything unreadable, a negative quantity,
// price, discount or freight, a discount above its line's gross, a rate outside
// 0–100 or an amount beyond kLargestAmount is a 400 naming the field
// ("lineItems[2].qty"). A total or VAT below zero is a 422: a credit note is the
// way to reduce what a customer owes.
PricedDocument priceDocument(const DocumentKind &kind, const QJsonObject &record);

// Writes the service's figures onto the record: each line's computed fields, the
// totals in the kind's shape, and `taxSummary` (per treatment and rate: taxable
// amount and VAT, from the same line nets).
void writeFigures(const DocumentKind &kind, const PricedDocument &priced, QJsonObject &record);

// The VAT rate a purchase order takes for every line, from where its vendor trades.
std::int64_t vendorOriginRate(const QJsonObject &record);

} // namespace tamarel::server::documents
