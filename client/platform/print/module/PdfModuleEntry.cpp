// The PDF module: viewing, page images and printing through Qt Pdf and Qt Print
// Support, which the program loads only when it first needs them.
#include "platform/print/PdfViewer.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPrintDialog>
#include <QPrinter>
#include <QVBoxLayout>

namespace tamarel::platform {

namespace {

// A QPdfView showing a QPdfDocument that reads the PDF from an in-memory buffer; the document and
// buffer are children of the viewer.
class QtPdfViewer final : public PdfViewer {
public:
    explicit QtPdfViewer(const QString &accessibleName)
        : m_document(new QPdfDocument(this))
        , m_view(new QPdfView)
        , m_buffer(new QBuffer(this))
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_view);
        m_view->setDocument(m_document);
        m_view->setPageMode(QPdfView::PageMode::MultiPage);
        m_view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
        m_view->setAccessibleName(accessibleName);
        setAccessibleName(accessibleName);
    }

    void load(const QByteArray &pdf) override
    {
        // Closing the previous document and buffer first lets the same buffer take the new bytes.
        clear();
        m_buffer->setData(pdf);
        m_buffer->open(QIODevice::ReadOnly);
        // The document reads from the buffer, so the buffer stays open for as long as the PDF is
        // shown.
        m_document->load(m_buffer);
    }

    void clear() override
    {
        m_document->close();
        m_buffer->close();
        m_buffer->setData({});
    }

    bool print() override
    {
        if (m_document->status() != QPdfDocument::Status::Ready || m_document->pageCount() == 0)
            return false;
        QPrinter printer(QPrinter::HighResolution);
        // All pages are preselected in the dialog.
        printer.setFromTo(1, m_document->pageCount());
        QPrintDialog dialog(&printer, this);
        dialog.setMinMax(1, m_document->pageCount());
        if (dialog.exec() != QDialog::Accepted)
            return true;
        // The printer's pages are 1-based and 0 means no range was chosen; both are turned into
        // 0-based indexes, so pages 2 to 4 become 1 to 3.
        const int first = printer.fromPage() > 0 ? printer.fromPage() - 1 : 0;
        const int last = printer.toPage() > 0 ? printer.toPage() - 1 : m_document->pageCount() - 1;
        QPainter painter;
        if (!painter.begin(&printer))
            return false;
        for (int page = first; page <= last; ++page) {
            if (page > first)
                printer.newPage();
            const QRect target = painter.viewport();
            QSizeF size = m_document->pagePointSize(page);
            // Each page is scaled into the printable area, keeping its shape, and drawn at its
            // top-left. Example: an A4 page of 595×842 points in a 4800×6800 viewport becomes
            // about 4800×6793.
            size.scale(target.size(), Qt::KeepAspectRatio);
            const QImage image = m_document->render(page, size.toSize());
            painter.drawImage(QRect(target.topLeft(), size.toSize()), image);
        }
        painter.end();
        return true;
    }

private:
    QPdfDocument *m_document;
    QPdfView *m_view;
    QBuffer *m_buffer;
};

PdfViewer *makeViewer(const QString &accessibleName)
{
    return new QtPdfViewer(accessibleName);
}

QImage renderPage(const QByteArray &pdf, int page, const QSize &within)
{
    // The buffer and document live on the stack and go away on return; only the rendered image is
    // kept.
    QBuffer buffer;
    buffer.setData(pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    // When the bytes do not load, the page count is 0, so every page index falls out of range.
    if (page < 0 || page >= document.pageCount() || within.isEmpty())
        return {};
    // The page size in points is scaled to fit within, keeping its shape, and rendered at that
    // pixel size.
    return document.render(page, document.pagePointSize(page).scaled(within, Qt::KeepAspectRatio).toSize());
}

constexpr PdfFunctions kFunctions{makeViewer, renderPage};

} // namespace

} // namespace tamarel::platform

extern "C" __attribute__((visibility("default"))) const void *tamarel_client_pdf()
{
    return &tamarel::platform::kFunctions;
}
