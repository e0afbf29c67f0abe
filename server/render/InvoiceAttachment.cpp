/*
 * Prints an invoice through the registered invoice kind and returns the PDF as a mail attachment.
 * The PDF comes from printedPdf under a key built from the kind, organization and invoice, and the
 * file name comes from the kind's prefix and the printed number.
 */
#include "server/render/InvoiceAttachment.h"

#include "server/render/PdfCache.h"
#include "server/render/PrintHandlers.h"
#include "server/render/PrintedKinds.h"

namespace tamarel::server::render {

mail::MailAttachment invoiceAttachment(store::Session &session, const std::string &orgId, const QJsonObject &invoice)
{
    const auto &kind = printedInvoice();
    const auto job = kind.printJob(session, orgId, invoice);
    const auto pdf = printedPdf(documentKey(kind.kind, orgId, invoice), job);
    return {pdfFileName(kind.filePrefix, job.document.number), "application/pdf", pdf.toStdString()};
}

} // namespace tamarel::server::render
