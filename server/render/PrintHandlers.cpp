/*
 * Serves a record's PDF to signed-in members and names the file. The handler checks the module's
 * View right, reads the document in one database read, and checks the right again against the
 * record's owner. It then builds a key and a print job from the record; printedPdf turns them into
 * bytes, and pdfResponse wraps them under a name made by pdfFileName.
 */
#include "server/render/PrintHandlers.h"

#include "server/core/ApiError.h"
#include "server/net/Context.h"
#include "server/orgs/Rights.h"
#include "server/render/PdfCache.h"
#include "server/resources/Records.h"
#include "server/store/Database.h"
#include "server/store/Documents.h"

namespace tamarel::server::render {

net::Handler printedFile(const PrintedKind &kind, Disposition disposition)
{
    // `kind` is captured by reference, so it must outlive the handler; the printed kinds are
    // function-local statics.
    return [&kind, disposition](net::Context &context) {
        const auto &member = context.membership();
        orgs::requireRight(member, kind.module, orgs::Action::View);
        std::string key;
        const auto job = context.services().db.read([&](store::Session &session) {
            const auto document = store::findDocument(session, context.orgId(), kind.kind, context.param("id"));
            if (!document) {
                throw ApiError::notFound();
            }
            // The second check passes the record's owner (empty when none), so a right limited to
            // one's own records is judged only once the record is found; a missing record answers
            // 404 first.
            orgs::requireRight(member, kind.module, orgs::Action::View,
                               orgs::RecordOwnership{context.user().userId, document->owner.value_or("")});
            const auto record = resources::recordOf(*document);
            key = documentKey(kind.kind, context.orgId(), record);
            return kind.printJob(session, context.orgId(), record);
        });
        return pdfResponse(printedPdf(key, job), kind.filePrefix, job.document.number, disposition);
    };
}

std::string pdfFileName(const std::string &prefix, const QString &number)
{
    std::string name = prefix + "-";
    for (const QChar c : number) {
        // Only ASCII letters and digits count as safe, so a letter such as 'é' becomes '_' and
        // every kept character fits in one char. Example: prefix "invoice" and number "INV/7 A"
        // give "invoice-INV_7_A.pdf".
        const bool safe = c.isLetterOrNumber() && c.unicode() < 128;
        name += safe || c == '-' || c == '_' || c == '.' ? static_cast<char>(c.unicode()) : '_';
    }
    return name + ".pdf";
}

net::HttpResponse pdfResponse(QByteArray pdf, const std::string &prefix, const QString &number, Disposition disposition)
{
    const auto name = pdfFileName(prefix, number);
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
