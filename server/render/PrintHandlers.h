#pragma once

#include "server/net/Http.h"

#include <QByteArray>

#include <string>

namespace tamarel::server::net {
class Context;
}

namespace tamarel::server::render {

// GET /api/invoices/:id/pdf: the invoice PDF to save (attachment).
net::HttpResponse invoicePdf(net::Context &context);
// GET /api/invoices/:id/preview: the same PDF to show (inline).
net::HttpResponse invoicePreview(net::Context &context);

enum class Disposition { Inline, Attachment };
// A PDF answer named `<prefix>-<number>.pdf`, the name cut to safe characters.
net::HttpResponse pdfResponse(QByteArray pdf, const std::string &prefix, const QString &number,
                              Disposition disposition);

} // namespace tamarel::server::render
