/*
 * Shows the stock adjustment dialog as a thin view over AdjustStockModel. Typing feeds setInput,
 * and both Save and Return call save. Every changed() from the model redraws the heading, the
 * change preview, the error and the Save button through refresh(), and the model's finished signal
 * closes the dialog.
 */
#include "inventory/stock/AdjustStockDialog.h"

#include "inventory/stock/AdjustStockModel.h"
#include "kit/dialog/Dialog.h"
#include "kit/widgets/Controls.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace tamarel::inventory {

AdjustStockDialog::AdjustStockDialog(AdjustStockModel &model, QWidget *owner)
    : QObject(owner)
    , m_model(model)
    , m_dialog(new kit::Dialog(owner, QStringLiteral("Adjust Stock"), 420))
{
    QWidget *card = m_dialog->card();
    m_heading = kit::makeLabel(QString(), QStringLiteral("muted"), card);
    m_dialog->body()->addWidget(m_heading);
    m_input = kit::makeInput(QStringLiteral("New Quantity"), QStringLiteral("0"), card);
    // Numbers only, never below zero.
    m_input->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*(\\.\\d{0,3})?")), m_input));
    // The pattern allows up to three decimals, matching the model's quantity scale. It also
    // accepts empty text, which the model refuses to save.
    kit::addField(m_dialog->body(), QStringLiteral("New Quantity"), m_input);
    m_change = kit::makeLabel(QString(), QStringLiteral("muted"), card);
    m_dialog->body()->addWidget(m_change);
    m_problem = kit::makeLabel(QString(), QStringLiteral("error"), card);
    m_problem->setWordWrap(true);
    m_dialog->body()->addWidget(m_problem);

    auto *cancel = m_dialog->addButton(QStringLiteral("Cancel"), QStringLiteral("ghost"));
    m_save = m_dialog->addButton(QStringLiteral("Save"), QStringLiteral("primary"));
    connect(cancel, &QPushButton::clicked, m_dialog, &kit::Dialog::close);
    connect(m_save, &QPushButton::clicked, &m_model, &AdjustStockModel::save);
    // Return saves as well; save() ignores empty input and repeated calls while a request is
    // pending.
    connect(m_input, &QLineEdit::returnPressed, &m_model, &AdjustStockModel::save);
    connect(m_input, &QLineEdit::textEdited, &m_model, &AdjustStockModel::setInput);
    connect(&m_model, &AdjustStockModel::changed, this, &AdjustStockDialog::refresh);
    connect(&m_model, &AdjustStockModel::finished, m_dialog, &kit::Dialog::close);
}

void AdjustStockDialog::open(const QJsonObject &item)
{
    // The model is reset first, and the field is cleared so that refresh() finds the two equal.
    m_model.open(item);
    m_input->clear();
    refresh();
    m_dialog->open(m_input);
}

void AdjustStockDialog::refresh()
{
    m_heading->setText(m_model.heading());
    // Written only when the two differ, so a refresh during typing leaves the caret alone; after a
    // successful save the model clears its input and this empties the field.
    if (m_input->text() != m_model.input())
        m_input->setText(m_model.input());
    m_change->setText(m_model.changeText());
    m_change->setVisible(!m_change->text().isEmpty());
    m_problem->setText(m_model.problem());
    m_problem->setVisible(!m_model.problem().isEmpty());
    kit::setButtonText(m_save, m_model.saving() ? QStringLiteral("Saving…") : QStringLiteral("Save"));
    m_save->setEnabled(m_model.canSave());
    // The change and error labels appear and vanish, so the dialog is refitted to its content.
    m_dialog->fit();
}

} // namespace tamarel::inventory
