#pragma once

#include "platform/print/PdfViewer.h"

namespace tamarel::platform {

// Qt's PDF and printing libraries are loaded by the first PDF shown, printed or
// previewed, not at start: they live in the module tamarel-client-pdf.so, beside the
// program, in the installed library folder, or in this build's output folder.

// A viewer, or null with the reason in `error` when the module cannot be loaded.
PdfViewer *makePdfViewer(const QString &accessibleName, QString *error = nullptr);

// See PdfFunctions::renderPage; a null image also when the module cannot be loaded.
QImage renderPdfPage(const QByteArray &pdf, int page, const QSize &within);

} // namespace tamarel::platform
