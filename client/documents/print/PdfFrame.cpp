#include "documents/print/PdfFrame.h"

#include <QBuffer>
#include <QLabel>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace tamarel::documents {

PdfFrame::PdfFrame(const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_stack(new QStackedLayout(this))
    , m_busy(new QProgressBar)
    , m_message(new QLabel)
    , m_document(new QPdfDocument(this))
    , m_view(new QPdfView)
    , m_buffer(new QBuffer(this))
{
    setObjectName(QStringLiteral("pdfFrame"));
    setAccessibleName(title);
    m_busy->setRange(0, 0);
    m_busy->setTextVisible(false);
    m_busy->setMaximumWidth(240);
    auto *busyPage = new QWidget;
    auto *busyLayout = new QVBoxLayout(busyPage);
    busyLayout->addStretch();
    busyLayout->addWidget(m_busy, 0, Qt::AlignHCenter);
    busyLayout->addStretch();
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setObjectName(QStringLiteral("pdfMessage"));
    m_view->setDocument(m_document);
    m_view->setPageMode(QPdfView::PageMode::MultiPage);
    m_view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    m_view->setAccessibleName(title);
    m_stack->addWidget(busyPage);
    m_stack->addWidget(m_message);
    m_stack->addWidget(m_view);
}

void PdfFrame::showLoading()
{
    m_stack->setCurrentIndex(0);
}

void PdfFrame::showPdf(const QByteArray &pdf)
{
    m_document->close();
    m_buffer->close();
    m_buffer->setData(pdf);
    m_buffer->open(QIODevice::ReadOnly);
    m_document->load(m_buffer);
    m_stack->setCurrentWidget(m_view);
}

void PdfFrame::showMessage(const QString &text)
{
    m_document->close();
    m_buffer->close();
    m_buffer->setData({});
    m_message->setText(text);
    m_stack->setCurrentWidget(m_message);
}

bool PdfFrame::print()
{
    if (m_document->status() != QPdfDocument::Status::Ready || m_document->pageCount() == 0) {
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setFromTo(1, m_document->pageCount());
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, m_document->pageCount());
    if (dialog.exec() != QDialog::Accepted) {
        return true;
    }
    const int first = printer.fromPage() > 0 ? printer.fromPage() - 1 : 0;
    const int last = printer.toPage() > 0 ? printer.toPage() - 1 : m_document->pageCount() - 1;
    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }
    for (int page = first; page <= last; ++page) {
        if (page > first) {
            printer.newPage();
        }
        const QRect target = painter.viewport();
        QSizeF size = m_document->pagePointSize(page);
        size.scale(target.size(), Qt::KeepAspectRatio);
        const QImage image = m_document->render(page, size.toSize());
        painter.drawImage(QRect(target.topLeft(), size.toSize()), image);
    }
    painter.end();
    return true;
}

} // namespace tamarel::documents
