#pragma once

#include "server/net/Router.h"
#include "server/render/InvoiceDocument.h"

#include <QString>

#include <functional>
#include <string>

namespace tamarel::server::render {

// A document kind customers may open through a public link. Each kind gives the
// JSON record, the PDF and the web page below; quotes plug in with their own entry.
struct PublicKind {
    std::string kind;        // documents kind: "invoice"
    std::string segment;     // service segment: "invoices"
    std::string filePrefix;  // "invoice": file names and the page path /invoice/public/:token
    const char *numberField; // "invoiceNumber"
    QString portalTitle;     // "Tamarel — Invoice Portal"
    QString notFound;        // "Invoice not found or this link has expired."
    std::function<PrintJob(store::Session &, const std::string &orgId, const QJsonObject &record)> printJob;
};

const PublicKind &invoicePublicKind();

// GET /api/<segment>/public/:token: `data` with only the number the page needs.
net::Handler publicRecord(const PublicKind &kind);
// GET /api/<segment>/public/:token/pdf
net::Handler publicPdf(const PublicKind &kind);
// GET /<filePrefix>/public/:token: the portal page for a browser. Unknown,
// revoked and malformed tokens all answer the same 404.
net::Handler publicPage(const PublicKind &kind);
// GET /portal/portal.js: the page's one script (Print), served apart so the page's
// policy allows no inline script.
net::HttpResponse portalScript(net::Context &context);

// Text made safe inside HTML elements and quoted attributes.
std::string escapeHtml(const QString &text);

} // namespace tamarel::server::render
