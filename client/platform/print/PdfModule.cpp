/*
 * Forwards viewer creation and page rendering to the PDF module through its cached function table,
 * giving null results when the module cannot be loaded.
 */
#include "platform/print/PdfModule.h"

#include "platform/modules/ModuleLoader.h"

namespace tamarel::platform {

namespace {

const PdfFunctions *pdfFunctions(QString *error)
{
    return static_cast<const PdfFunctions *>(
        moduleFunctions(QStringLiteral("tamarel-client-pdf"), "tamarel_client_pdf", error));
}

} // namespace

PdfViewer *makePdfViewer(const QString &accessibleName, QString *error)
{
    const PdfFunctions *functions = pdfFunctions(error);
    return functions != nullptr ? functions->makeViewer(accessibleName) : nullptr;
}

QImage renderPdfPage(const QByteArray &pdf, int page, const QSize &within)
{
    // With no error argument, a load failure shows only as a null image.
    const PdfFunctions *functions = pdfFunctions(nullptr);
    return functions != nullptr ? functions->renderPage(pdf, page, within) : QImage();
}

} // namespace tamarel::platform
