#pragma once

#include "server/render/PrintedDocument.h"

#include <QByteArray>

namespace tamarel::server::render {

// The document as an A4 PDF on the organization's stationery: the letterhead
// behind every page, the document between its shares, the lines table with its
// header repeated on each page, totals, VAT by rate, the amount in words and the
// stamp. Needs a QGuiApplication (the service runs one on the offscreen platform);
// safe to call from any thread.
QByteArray renderPdf(const PrintedDocument &document, const Stationery &stationery);

// Whole fils as printed: "1,234.50", "-12.00".
QString moneyText(money::Fils amount);

} // namespace tamarel::server::render
