/*
 * Shows a document opened by its public link: a bar with the kind's portal title, Download and
 * Print sits over a PdfFrame, fed by a PublicDocumentModel built from the route's token. The
 * model's changed signal drives refresh, which shows a spinner, the PDF or the kind's not-found
 * text. Refresh also hides both buttons unless the model is Loaded. Download writes the model's
 * PDF under its file name, and Print goes through the same printOrOpen as the signed-in print
 * page.
 */
#include "documents/print/PublicDocumentScreen.h"

#include "app/ClientContext.h"
#include "app/routes/RoutePattern.h"
#include "documents/print/PdfFrame.h"
#include "documents/print/PrintPageScreen.h"
#include "documents/print/PublicDocumentModel.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamarel::documents {

// The route's pattern is expected to name a public kind; the model keeps a reference to that
// PublicKind. The portal title serves as both the frame title and the bar label.
PublicDocumentScreen::PublicDocumentScreen(app::ClientContext &context, const app::RouteMatch &match)
    : m_model(new PublicDocumentModel(context.service, *publicKindForRoute(match.pattern),
                                      match.param(QStringLiteral("token")), this))
    , m_frame(new PdfFrame(m_model->kind().portalTitle))
    , m_download(new QPushButton(QStringLiteral("Download")))
    , m_print(new QPushButton(QStringLiteral("Print")))
{
    setObjectName(QStringLiteral("publicDocumentPage"));
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("portalBar"));
    auto *title = new QLabel(m_model->kind().portalTitle);
    title->setObjectName(QStringLiteral("portalTitle"));
    m_download->setObjectName(QStringLiteral("primaryButton"));
    m_print->setObjectName(QStringLiteral("secondaryButton"));
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->addWidget(title, 1);
    barLayout->addWidget(m_download);
    barLayout->addWidget(m_print);
    auto *layout = new QVBoxLayout(this);
    // Zero margins let the bar run to the window's edges, outside the signed-in layout.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(m_frame, 1);

    // Download writes exactly the bytes on show, named from the document number or, failing that,
    // the token.
    connect(m_download, &QPushButton::clicked, this,
            [this] { QFileDialog::saveFileContent(m_model->pdf(), m_model->fileName()); });
    connect(m_print, &QPushButton::clicked, this,
            [this] { printOrOpen(*m_frame, m_model->pdf(), m_model->kind().portalTitle); });
    connect(m_model, &PublicDocumentModel::changed, this, &PublicDocumentScreen::refresh);
    // The load starts after the changed connection so that every state change reaches refresh.
    m_model->load();
}

void PublicDocumentScreen::refresh()
{
    const bool loaded = m_model->state() == PublicDocumentModel::State::Loaded;
    // The buttons are hidden rather than disabled, so neither appears while loading or after a
    // NotFound.
    m_download->setVisible(loaded);
    m_print->setVisible(loaded);
    switch (m_model->state()) {
    case PublicDocumentModel::State::Loading:
        m_frame->showLoading();
        break;
    case PublicDocumentModel::State::Loaded:
        m_frame->showPdf(m_model->pdf());
        break;
    case PublicDocumentModel::State::NotFound:
        // A failure always shows the kind's fixed not-found text, never the service's error.
        m_frame->showMessage(m_model->kind().notFound);
        break;
    }
}

} // namespace tamarel::documents
