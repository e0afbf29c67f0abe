/*
 * Builds the print page every printable kind shares: a header with Back, Save as PDF and Print
 * above a PdfFrame, all driven by a PrintPageModel for the route's kind and id. The constructor
 * connects the buttons to their handlers and connects the changed signals of both the model and
 * the permissions to refresh. Only then does it start the load. Print passes the held PDF to
 * printOrOpen, which opens a separate window when the frame cannot print. Save asks the model
 * which bytes to write, then reports through a toast or a warning box.
 */
#include "documents/print/PrintPageScreen.h"

#include "app/ClientContext.h"
#include "app/Navigator.h"
#include "app/routes/RoutePattern.h"
#include "core/notify/Notifier.h"
#include "core/permissions/Permissions.h"
#include "documents/print/PdfFrame.h"
#include "documents/print/PrintPageModel.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamarel::documents {

// The route's pattern is expected to name a print kind. Its PrintKind is passed by reference, and
// the model keeps that reference. The frame and both action buttons get no parent here; placing
// them in the layouts below makes this page their parent.
PrintPageScreen::PrintPageScreen(app::ClientContext &context, const app::RouteMatch &match)
    : m_context(context)
    , m_model(new PrintPageModel(context.service, *printKindForRoute(match.pattern), match.param(QStringLiteral("id")),
                                 this))
    , m_permissions(new core::Permissions(context.permissions, context.auth, this))
    , m_frame(new PdfFrame(m_model->frameTitle()))
    , m_save(new QPushButton(QStringLiteral("Save as PDF")))
    , m_print(new QPushButton(QStringLiteral("Print")))
{
    setObjectName(QStringLiteral("printPage"));
    auto *back = new QPushButton(QStringLiteral("Back"));
    back->setObjectName(QStringLiteral("secondaryButton"));
    m_print->setObjectName(QStringLiteral("primaryButton"));
    m_save->setObjectName(QStringLiteral("secondaryButton"));
    auto *header = new QHBoxLayout;
    header->addWidget(back);
    header->addStretch();
    header->addWidget(m_save);
    header->addWidget(m_print);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(m_frame, 1);

    // Back leaves for the route the kind names in backTo, not for the previous screen.
    connect(back, &QPushButton::clicked, this, [this] { m_context.navigator.navigate(m_model->kind().backTo); });
    connect(m_print, &QPushButton::clicked, this, &PrintPageScreen::print);
    connect(m_save, &QPushButton::clicked, this, &PrintPageScreen::save);
    // Both the model's changes and permission changes redraw the page, because Save's visibility
    // depends on the export right as well as on the load state.
    connect(m_model, &PrintPageModel::changed, this, &PrintPageScreen::refresh);
    connect(m_permissions, &core::Permissions::changed, this, &PrintPageScreen::refresh);
    // The load starts after every connection is made, so each changed signal the model emits
    // reaches refresh.
    m_model->load();
}

void PrintPageScreen::refresh()
{
    const bool loaded = m_model->state() == PrintPageModel::State::Loaded;
    // Save is shown only with the export right on the kind's module. Both buttons are enabled only
    // when Loaded: in Loading or Failed they stay visible but disabled while the frame shows the
    // spinner or the failure text.
    m_save->setVisible(m_permissions->can(m_model->kind().module, u"export"));
    m_save->setEnabled(loaded);
    m_print->setEnabled(loaded);
    switch (m_model->state()) {
    case PrintPageModel::State::Loading:
        m_frame->showLoading();
        break;
    case PrintPageModel::State::Loaded:
        m_frame->showPdf(m_model->pdf());
        break;
    case PrintPageModel::State::Failed:
        m_frame->showMessage(m_model->failure());
        break;
    }
}

void PrintPageScreen::print()
{
    // Prints the preview bytes the model holds, under the kind's frame title.
    printOrOpen(*m_frame, m_model->pdf(), m_model->frameTitle());
}

void PrintPageScreen::save()
{
    // The model chooses the bytes, which are the preview or, for invoices, the separate /pdf file.
    // The first callback writes them and the second shows the alert text.
    m_model->fetchForSaving(
        [this](const QByteArray &bytes, const QString &fileName) {
            // Qt's saveFileContent offers the bytes under the suggested file name. A toast follows
            // only for kinds whose savedToast is non-empty.
            QFileDialog::saveFileContent(bytes, fileName);
            if (const auto toast = m_model->savedToast(); !toast.isEmpty()) {
                core::notify().success(toast);
            }
        },
        [this](const QString &alert) { QMessageBox::warning(this, QStringLiteral("Save as PDF"), alert); });
}

void printOrOpen(PdfFrame &frame, const QByteArray &pdf, const QString &title)
{
    // A true return from the frame's print means it handled printing, so nothing else happens.
    if (frame.print()) {
        return;
    }
    // The fallback window has no parent and deletes itself when closed, so each call that reaches
    // here makes one independent 800×1000 window.
    auto *window = new PdfFrame(title);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(title);
    window->resize(800, 1000);
    window->showPdf(pdf);
    window->show();
}

} // namespace tamarel::documents
