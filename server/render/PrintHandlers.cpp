#include "server/render/PrintHandlers.h"

#include "server/core/Json.h"
#include "server/net/Context.h"
#include "server/orgs/Rights.h"
#include "server/render/InvoiceDocument.h"
#include "server/render/PdfRenderer.h"
#include "server/sales/Invoices.h"
#include "server/store/Database.h"

namespace tamarel::server::render {

namespace {

net::HttpResponse invoiceFile(net::Context &context, Disposition disposition)
{
    const auto &member = context.membership();
    orgs::requireRight(member, "invoices", orgs::Action::View);
    const auto job = context.services().db.read([&](store::Session &session) {
        const auto stored = sales::loadInvoice(session, context.orgId(), context.param("id"));
        orgs::requireRight(
            member, "invoices", orgs::Action::View,
            orgs::RecordOwnership{context.user().userId, ss(stored.record.value("createdBy").toString())});
        return invoicePrintJob(session, context.orgId(), stored.record);
    });
    return pdfResponse(renderPdf(job.document, job.stationery), "invoice", job.document.number, disposition);
}

} // namespace

net::HttpResponse invoicePdf(net::Context &context)
{
    return invoiceFile(context, Disposition::Attachment);
}

net::HttpResponse invoicePreview(net::Context &context)
{
    return invoiceFile(context, Disposition::Inline);
}

net::HttpResponse pdfResponse(QByteArray pdf, const std::string &prefix, const QString &number, Disposition disposition)
{
    std::string name = prefix + "-";
    for (const QChar c : number) {
        const bool safe = c.isLetterOrNumber() && c.unicode() < 128;
        name += safe || c == '-' || c == '_' || c == '.' ? static_cast<char>(c.unicode()) : '_';
    }
    name += ".pdf";
    net::HttpResponse response;
    response.body = pdf.toStdString();
    response.contentType = "application/pdf";
    response.headers = {
        {"Content-Disposition",
         std::string(disposition == Disposition::Inline ? "inline" : "attachment") + "; filename=\"" + name + "\""},
        {"Cache-Control", "private, no-store"},
        {"X-Content-Type-Options", "nosniff"},
    };
    return response;
}

} // namespace tamarel::server::render
