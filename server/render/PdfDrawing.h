#pragma once

#include "server/render/PrintedDocument.h"

#include <QByteArray>

namespace tamarel::server::render {

// Inside the drawing module: what renderPdf() does once the module is loaded and
// a GUI application exists.
QByteArray drawPdf(const PrintedDocument &document, const Stationery &stationery);

} // namespace tamarel::server::render

// The drawing module's entry points, looked up by name when it is loaded.
extern "C" {
// Creates the GUI application that drawing needs, on the offscreen platform unless
// one is chosen; call on the thread that is to own it.
using TamarelPdfStart = void (*)(int *argc, char **argv);
// Draws `document` into `out`; any thread, once the application exists.
using TamarelPdfDraw = void (*)(const tamarel::server::render::PrintedDocument *document,
                                const tamarel::server::render::Stationery *stationery, QByteArray *out);
}
