#pragma once

#include "server/net/Router.h"
#include "server/render/PrintedKinds.h"

#include <QString>

#include <string>

namespace tamarel::server::render {

// A printed kind customers may open through a public link: the JSON record,
// the PDF and the web page below. Each kind is one entry of this table.
struct PublicKind {
    const PrintedKind &printed;
    QString portalTitle; // "Tamarel — Invoice Portal"
    QString notFound;    // "Invoice not found or this link has expired."
};

const PublicKind &invoicePublicKind();
const PublicKind &quotePublicKind();
const PublicKind &billPublicKind();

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
