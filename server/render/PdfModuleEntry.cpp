#include "server/render/PdfDrawing.h"

#include <QGuiApplication>

#define TAMAREL_PDF_EXPORT __attribute__((visibility("default")))

extern "C" {

TAMAREL_PDF_EXPORT void tamarel_pdf_start(int *argc, char **argv)
{
    if (QCoreApplication::instance() != nullptr) {
        return;
    }
    // The service has no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Lives as long as the process: documents may be drawn until the very end.
    new QGuiApplication(*argc, argv);
}

TAMAREL_PDF_EXPORT void tamarel_pdf_draw(const tamarel::server::render::PrintedDocument *document,
                                         const tamarel::server::render::Stationery *stationery, QByteArray *out)
{
    *out = tamarel::server::render::drawPdf(*document, *stationery);
}
}
