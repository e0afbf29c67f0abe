/*
 * Renders the backups card of the organization settings and forwards every user action to
 * BackupsTabModel, which holds all state. The constructor builds the fixed widgets once, and
 * refresh(), run on each changed() signal, updates them, rebuilds the table of backups and opens
 * or closes the restore dialog to match the model. The restore confirmation dialog is built once
 * and reused; its field, buttons and close all report to the model rather than acting on their
 * own.
 */
#include "identity/settings/BackupsTab.h"

#include "core/controls/FollowText.h"
#include "identity/settings/BackupsTabModel.h"
#include "kit/dialog/Dialog.h"
#include "kit/widgets/Controls.h"
#include "kit/widgets/Page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamarel::identity {

using kit::Card;
using kit::clearLayout;
using kit::makeButton;
using kit::makeLabel;
using kit::makeScrollingPage;
using kit::setButtonText;

BackupsTab::BackupsTab(BackupsTabModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setProperty("role", QStringLiteral("page"));
    QVBoxLayout *column = makeScrollingPage(this, 960);
    QWidget *page = column->parentWidget();

    // Shown instead of the card when the user is not a manager; refresh() toggles between the two.
    m_managersOnly = makeLabel(QStringLiteral("Only owners and admins can see and restore backups."),
                               QStringLiteral("emptyBox"), page);
    column->addWidget(m_managersOnly);

    auto *card = new Card(QStringLiteral("Database Backups"), {}, page);
    m_card = card;
    auto *top = new QHBoxLayout;
    m_rotation = makeLabel({}, QStringLiteral("muted"), card);
    m_rotation->setWordWrap(true);
    top->addWidget(m_rotation, 1);
    m_run = makeButton(QStringLiteral("Run Backup Now"), QStringLiteral("primary"), card);
    top->addWidget(m_run, 0, Qt::AlignTop);
    card->body()->addLayout(top);
    m_state = makeLabel({}, QStringLiteral("emptyBox"), card);
    m_state->setWordWrap(true);
    card->body()->addWidget(m_state);
    m_tableBox = kit::makePlain(card);
    m_table = new QGridLayout(m_tableBox);
    m_table->setContentsMargins(0, 8, 0, 0);
    m_table->setHorizontalSpacing(18);
    m_table->setVerticalSpacing(10);
    card->body()->addWidget(m_tableBox);
    column->addWidget(card);
    column->addStretch();

    // Built before the first refresh(), which may need to open it.
    buildRestoreDialog();
    connect(m_run, &QPushButton::clicked, &m_model, &BackupsTabModel::runNow);
    connect(&m_model, &BackupsTabModel::changed, this, &BackupsTab::refresh);
    refresh();
}

void BackupsTab::buildRestoreDialog()
{
    m_restore = new kit::Dialog(this, QStringLiteral("Restore backup"), 520);
    m_restoreMessage = makeLabel({}, QStringLiteral("dialogMessage"), m_restore->card());
    m_restoreMessage->setTextFormat(Qt::RichText);
    m_restoreMessage->setWordWrap(true);
    m_restore->body()->addWidget(m_restoreMessage);
    m_typedName = new QLineEdit(m_restore->card());
    m_typedName->setAccessibleName(QStringLiteral("Type the organization name to confirm"));
    kit::addField(m_restore->body(), QStringLiteral("Type the organization name to confirm"), m_typedName);
    m_restoreCancel = m_restore->addButton(QStringLiteral("Cancel"), QStringLiteral("ghost"));
    m_restoreConfirm = m_restore->addButton(QStringLiteral("Yes, restore & overwrite"), QStringLiteral("danger"));
    // Each edit of the confirmation field is pushed into the model, which decides through
    // canRestore() whether the confirm button is enabled.
    core::followText(m_typedName, &m_model, &BackupsTabModel::setTypedName);
    connect(m_typedName, &QLineEdit::returnPressed, &m_model, &BackupsTabModel::restore);
    connect(m_restoreCancel, &QPushButton::clicked, &m_model, &BackupsTabModel::closeRestore);
    connect(m_restoreConfirm, &QPushButton::clicked, &m_model, &BackupsTabModel::restore);
    // Closing the dialog by any means clears the model's restore state, so the next refresh() does
    // not reopen it.
    connect(m_restore, &kit::Dialog::closed, &m_model, &BackupsTabModel::closeRestore);
}

void BackupsTab::fillTable()
{
    // The whole grid is rebuilt on every refresh, so row widgets and their connections are
    // recreated each time.
    clearLayout(m_table);
    const QStringList headings{QStringLiteral("Slot"), QStringLiteral("Uploaded At"), QStringLiteral("Size"),
                               QStringLiteral("Collections"), QStringLiteral("Status")};
    for (int i = 0; i < headings.size(); ++i)
        m_table->addWidget(makeLabel(headings.at(i), QStringLiteral("fieldLabel"), m_tableBox), 0, i);
    int row = 1;
    for (const QJsonValue &item : m_model.backups()) {
        const QJsonObject backup = item.toObject();
        const int slot = backup.value(u"slot").toInt();
        const bool ok = BackupsTabModel::succeeded(backup);
        m_table->addWidget(makeLabel(QStringLiteral("#%1").arg(slot), QStringLiteral("chipText"), m_tableBox), row, 0);
        m_table->addWidget(
            makeLabel(BackupsTabModel::takenAtText(backup.value(u"uploadedAt").toString()), {}, m_tableBox), row, 1);
        m_table->addWidget(makeLabel(BackupsTabModel::sizeText(backup.value(u"sizeBytes").toDouble()), {}, m_tableBox),
                           row, 2);
        const QJsonValue collections = backup.value(u"collections");
        m_table->addWidget(
            makeLabel(collections.isDouble() ? QString::number(collections.toInt()) : QStringLiteral("—"), {},
                      m_tableBox),
            row, 3);
        // Failed backups show the first 60 characters of their error under the badge, with the
        // full text in the tooltip.
        auto *status = kit::makePlain(m_tableBox);
        auto *statusColumn = new QVBoxLayout(status);
        statusColumn->setContentsMargins(0, 0, 0, 0);
        statusColumn->setSpacing(2);
        auto *badge = makeLabel(ok ? QStringLiteral("Success") : QStringLiteral("Failed"),
                                ok ? QStringLiteral("roleBadge") : QStringLiteral("error"), status);
        badge->setProperty("tone", ok ? QStringLiteral("green") : QString());
        statusColumn->addWidget(badge, 0, Qt::AlignLeft);
        const QString error = backup.value(u"error").toString();
        if (!ok && !error.isEmpty()) {
            auto *reason = makeLabel(error.left(60), QStringLiteral("muted"), status);
            reason->setToolTip(error);
            statusColumn->addWidget(reason);
        }
        m_table->addWidget(status, row, 4);
        auto *buttons = new QHBoxLayout;
        buttons->setSpacing(6);
        auto *download =
            makeButton(m_model.downloading(slot) ? QStringLiteral("Downloading…") : QStringLiteral("Download"),
                       QStringLiteral("ghost"), m_tableBox);
        // Download needs a successful backup and is disabled while that slot is already
        // downloading; restore needs only success.
        download->setEnabled(ok && !m_model.downloading(slot));
        connect(download, &QPushButton::clicked, &m_model, [this, slot] { m_model.download(slot); });
        auto *restore = makeButton(QStringLiteral("Restore"), QStringLiteral("ghost"), m_tableBox);
        restore->setEnabled(ok);
        connect(restore, &QPushButton::clicked, &m_model, [this, slot] { m_model.openRestore(slot); });
        buttons->addWidget(download);
        buttons->addWidget(restore);
        // The buttons take a sixth column with no heading.
        m_table->addLayout(buttons, row, 5, Qt::AlignRight);
        ++row;
    }
    m_table->setColumnStretch(1, 1);
}

void BackupsTab::refresh()
{
    const bool manager = m_model.isManager();
    m_managersOnly->setVisible(!manager);
    m_card->setVisible(manager);
    // Non-managers get no further updates, including the restore dialog.
    if (!manager)
        return;
    m_rotation->setText(m_model.rotationText());
    m_run->setEnabled(!m_model.running());
    setButtonText(m_run, m_model.running() ? QStringLiteral("Running…") : QStringLiteral("Run Backup Now"));
    const bool empty = m_model.backups().isEmpty();
    m_state->setVisible(m_model.loading() || empty);
    // The loading text is used only while there are no rows yet; otherwise the empty-state hint is
    // set.
    m_state->setText(m_model.loading() && empty
                         ? QStringLiteral("Loading backups…")
                         : QStringLiteral("No backups yet — click \"Run Backup Now\" to create the first one."));
    m_tableBox->setVisible(!empty);
    fillTable();

    // A slot above zero means the model wants the confirmation dialog open for that slot; any
    // other value closes it.
    const int slot = m_model.restoreSlot();
    if (slot > 0) {
        m_restore->setTitle(QStringLiteral("Restore backup slot #%1?").arg(slot));
        m_restoreMessage->setText(
            QStringLiteral("This <b>replaces every collection</b> of this organization with the contents of this "
                           "backup. All data created or changed after this backup was taken will be <b>permanently "
                           "lost</b>. This cannot be undone. Other organizations are not touched."));
        // Written back only when it differs, so text the user is typing is not reset by setText,
        // which would move the cursor.
        if (m_typedName->text() != m_model.typedName())
            m_typedName->setText(m_model.typedName());
        m_restoreConfirm->setEnabled(m_model.canRestore());
        m_restoreCancel->setEnabled(!m_model.restoring());
        setButtonText(m_restoreConfirm,
                      m_model.restoring() ? QStringLiteral("Restoring…") : QStringLiteral("Yes, restore & overwrite"));
        // Opened only once per request, since refresh() runs again on every keystroke through
        // setTypedName.
        if (!m_restore->isOpen())
            m_restore->open(m_typedName);
    } else if (m_restore->isOpen()) {
        m_restore->close();
    }
}

} // namespace tamarel::identity
