#pragma once

#include <QString>

namespace tamarel::documents {

// What the print page of one document kind needs: where the service keeps it,
// the right that lets a user save it, where "Back" goes and how it is named.
struct PrintKind {
    QString segment;     // "invoices": /api/<segment>/:id and /api/<segment>/:id/preview
    QString module;      // permission module: "Save as PDF" needs its "export"
    QString backTo;      // "/Sales/Invoices"
    QString title;       // "invoice", "Sales Order"
    QString filePrefix;  // "invoice", "so"
    QString numberField; // "invoiceNumber"
};

// The kind whose print route is `pattern` ("/Sales/Invoices/:id/print"); nullptr for none.
const PrintKind *printKindForRoute(const QString &pattern);

// A kind customers open without signing in through its public link.
struct PublicKind {
    QString segment;     // /api/<segment>/public/:token and .../pdf
    QString filePrefix;  // "invoice": files are named invoice-<number>.pdf
    QString numberField; // "invoiceNumber"
    QString portalTitle; // "Tamarel — Invoice Portal"
    QString notFound;    // "Invoice not found or this link has expired."
};

// The kind whose public route is `pattern` ("/invoice/public/:token"); nullptr for none.
const PublicKind *publicKindForRoute(const QString &pattern);

} // namespace tamarel::documents
