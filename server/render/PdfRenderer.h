#pragma once

#include "server/render/PrintedDocument.h"

#include <QByteArray>

namespace tamarel::server::render {

// The document as an A4 PDF on the organization's stationery: the letterhead
// behind every page, the document between its shares, the lines table with its
// header repeated on each page, totals, VAT by rate, the amount in words and the
// stamp. Drawing needs Qt's GUI libraries; they come with the drawing module,
// loaded by the first call, so a service that prints nothing never loads them.
// Safe to call from any thread; throws std::runtime_error when the module cannot
// be loaded.
QByteArray renderPdf(const PrintedDocument &document, const Stationery &stationery);

// Where the GUI application that drawing needs is made: the program's main thread,
// as Qt expects, but only once the first document is drawn. The main thread runs
// serve() until close(). Without a host (programs that make their own application)
// the first document makes it on the thread that draws it.
class DrawingHost {
public:
    // `argc` and `argv` must outlive the host: the application keeps them.
    DrawingHost(int &argc, char **argv);
    ~DrawingHost();
    DrawingHost(const DrawingHost &) = delete;
    DrawingHost &operator=(const DrawingHost &) = delete;

    void serve();
    void close();
};

} // namespace tamarel::server::render
