/*
 * Builds the banner row (heading, text, and download and dismiss buttons) around an
 * UpdateFeedModel that it parents, so the model is destroyed with the banner. Download opens the
 * model's URL in the desktop browser, and dismiss goes to the model. The model's decided signal
 * drives refresh, which rewrites the text and sets the visibility.
 */
#include "shell/update/UpdateFeedBanner.h"

#include "shell/update/UpdateFeedModel.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace tamarel::shell {

UpdateFeedBanner::UpdateFeedBanner(UpdateFeedModel *model, QWidget *parent)
    : QFrame(parent)
    , m_model(model)
{
    // Reparenting gives the banner ownership of the model.
    m_model->setParent(this);
    setProperty("role", QStringLiteral("banner"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 6, 8, 6);
    layout->setSpacing(10);

    auto *heading = new QLabel(tr("Update available"), this);
    heading->setProperty("role", QStringLiteral("heading"));
    heading->setAccessibleName(heading->text());
    m_text = new QLabel(this);
    m_text->setTextFormat(Qt::PlainText);
    auto *download = new QPushButton(tr("Download"), this);
    download->setProperty("role", QStringLiteral("link"));
    download->setAccessibleName(download->text());
    download->setCursor(Qt::PointingHandCursor);
    auto *dismiss = new QPushButton(QStringLiteral("×"), this);
    dismiss->setProperty("role", QStringLiteral("icon"));
    dismiss->setAccessibleName(dismiss->text());
    dismiss->setToolTip(tr("Dismiss"));

    layout->addWidget(heading);
    layout->addWidget(m_text, 1);
    layout->addWidget(download);
    layout->addWidget(dismiss);

    connect(download, &QPushButton::clicked, this, [this] { QDesktopServices::openUrl(m_model->downloadUrl()); });
    connect(dismiss, &QPushButton::clicked, m_model, &UpdateFeedModel::dismiss);
    connect(m_model, &UpdateFeedModel::decided, this, &UpdateFeedBanner::refresh);
    hide();
    // Called last, after decided is connected, so refresh is in place before any answer arrives.
    m_model->start();
}

void UpdateFeedBanner::refresh()
{
    // For version 2.1 with notes "Faster sync", the text reads "Tamarel v2.1 is out — Faster
    // sync".
    QString text = tr("Tamarel v%1 is out").arg(m_model->version());
    if (!m_model->notes().isEmpty())
        text += QStringLiteral(" — ") + m_model->notes();
    m_text->setText(text);
    m_text->setAccessibleName(text);
    // Visibility follows the model, so a dismiss hides the banner through decided(false).
    setVisible(m_model->isVisible());
}

} // namespace tamarel::shell
