/*
 * Switches a stacked layout between a busy page at index 0, a message label at index 1 and, once
 * created, a PDF viewer from the platform module. The viewer is built on the first showPdf. If
 * building fails, every later call tries again and falls back to a message. Printing works only
 * while a viewer exists.
 */
#include "documents/print/PdfFrame.h"

#include "platform/print/PdfModule.h"

#include <QLabel>
#include <QProgressBar>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace tamarel::documents {

PdfFrame::PdfFrame(const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_title(title)
    , m_stack(new QStackedLayout(this))
    , m_busy(new QProgressBar)
    , m_message(new QLabel)
{
    setObjectName(QStringLiteral("pdfFrame"));
    setAccessibleName(title);
    // A 0–0 range makes the bar an indeterminate busy indicator.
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
    // Order matters: showLoading relies on the busy page being index 0.
    m_stack->addWidget(busyPage);
    m_stack->addWidget(m_message);
}

platform::PdfViewer *PdfFrame::viewer()
{
    if (m_viewer == nullptr) {
        QString error;
        m_viewer = platform::makePdfViewer(m_title, &error);
        if (m_viewer == nullptr) {
            // The failure is only logged; showPdf shows the user its own message.
            qWarning("%s", qPrintable(error));
            return nullptr;
        }
        // Adding the viewer to the layout makes it a child of the frame, which then owns it.
        m_stack->addWidget(m_viewer);
    }
    return m_viewer;
}

void PdfFrame::showLoading()
{
    m_stack->setCurrentIndex(0);
}

void PdfFrame::showPdf(const QByteArray &pdf)
{
    platform::PdfViewer *shown = viewer();
    if (shown == nullptr) {
        m_message->setText(tr("This PDF cannot be shown here."));
        m_stack->setCurrentWidget(m_message);
        return;
    }
    shown->load(pdf);
    m_stack->setCurrentWidget(shown);
}

void PdfFrame::showMessage(const QString &text)
{
    // Clears the viewer so the previous document is not kept once a message replaces it.
    if (m_viewer != nullptr)
        m_viewer->clear();
    m_message->setText(text);
    m_stack->setCurrentWidget(m_message);
}

bool PdfFrame::print()
{
    // Without a viewer there is nothing to print, and false tells the caller to open the document
    // another way.
    return m_viewer != nullptr && m_viewer->print();
}

} // namespace tamarel::documents
