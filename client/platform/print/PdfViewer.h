#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QWidget>

namespace tamarel::platform {

// A PDF on screen, made by the PDF module. Whoever places the widget owns it.
class PdfViewer : public QWidget {
public:
    using QWidget::QWidget;

    // Shows these bytes, kept while they are shown.
    virtual void load(const QByteArray &pdf) = 0;
    // Drops the document and its bytes.
    virtual void clear() = 0;
    // Prints through the platform print dialog; false when the document cannot be
    // printed here (nothing loaded, or unreadable).
    virtual bool print() = 0;
};

// What the PDF module offers (its entry tamarel_client_pdf gives the table); the
// program reaches it through PdfModule.h only.
struct PdfFunctions {
    PdfViewer *(*makeViewer)(const QString &accessibleName);
    // The page drawn to fit `within`, keeping its shape; a null image when the bytes
    // are not a readable PDF or have no such page.
    QImage (*renderPage)(const QByteArray &pdf, int page, const QSize &within);
};

} // namespace tamarel::platform
