/*
 * Builds one party block of a document editor in one of two forms: a read-only name, address and
 * TRN filled from settings, or a select for the party with an editable address and TRN. Setters
 * write values in without echoing them back, while user edits leave as the chosen, addressEdited
 * and trnEdited signals.
 */
#include "kit/document/PartyBlock.h"

#include "core/controls/FollowText.h"
#include "kit/widgets/Controls.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace tamarel::kit {

namespace {

// Writes only when the text differs, and with signals blocked, so a fill neither emits
// addressEdited nor replaces text that is already the same.
void setQuietly(QPlainTextEdit *field, const QString &text)
{
    if (field->toPlainText() != text) {
        const QSignalBlocker blocker(field);
        field->setPlainText(text);
    }
}

} // namespace

PartyBlock::PartyBlock(const QString &heading, const QString &nameLabel, Source source, QWidget *parent)
    : QWidget(parent)
    , m_source(source)
{
    setProperty("role", QStringLiteral("plain"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(makeLabel(heading, QStringLiteral("sectionLabel"), this));
    const bool fromSettings = source == Source::Settings;
    if (fromSettings) {
        m_name = makeInput(nameLabel, {}, this);
        m_name->setReadOnly(true);
        addField(column, nameLabel, m_name);
    } else {
        m_choice = new core::CustomSelect(this);
        m_choice->setAccessibleName(nameLabel);
        addField(column, nameLabel, m_choice);
        connect(m_choice, &core::CustomSelect::changed, this, &PartyBlock::chosen);
    }
    m_address = new QPlainTextEdit(this);
    m_address->setFixedHeight(72);
    m_address->setTabChangesFocus(true);
    m_address->setReadOnly(fromSettings);
    addField(column, QStringLiteral("Address"), m_address);
    m_trn = makeInput(QStringLiteral("TRN / VAT Number"), {}, this);
    m_trn->setReadOnly(fromSettings);
    addField(column, QStringLiteral("TRN / VAT Number"), m_trn);
    m_trnHint = makeLabel({}, QStringLiteral("hint"), this);
    m_trnHint->hide();
    column->addWidget(m_trnHint);
    m_note = makeLabel({}, QStringLiteral("hint"), this);
    m_note->setWordWrap(true);
    m_note->hide();
    column->addWidget(m_note);
    column->addStretch();
    connect(m_address, &QPlainTextEdit::textChanged, this, [this] { Q_EMIT addressEdited(m_address->toPlainText()); });
    core::followText(m_trn, this, [this](const QString &text) { Q_EMIT trnEdited(text); });
}

void PartyBlock::setParty(const PartyText &party)
{
    // m_name exists only for a Settings block; a Chosen block shows the party name as the select's
    // placeholder, and only while nothing is selected.
    if (m_name)
        core::fillText(m_name, party.name);
    else if (m_choice->value().isEmpty() && !party.name.isEmpty())
        m_choice->setPlaceholder(party.name);
    setQuietly(m_address, party.address);
    core::fillText(m_trn, party.trn);
}

void PartyBlock::setChoices(const QList<core::SelectOption> &choices, const QString &value, const QString &placeholder)
{
    if (!m_choice)
        return;
    // Blocked so that loading options and value does not emit chosen as if the user had picked.
    const QSignalBlocker blocker(m_choice);
    m_choice->setOptions(choices);
    m_choice->setPlaceholder(placeholder);
    m_choice->setValue(value);
}

void PartyBlock::setLocked(bool locked)
{
    // Only a Chosen block has anything to lock; address and TRN stay as they are.
    if (m_choice)
        m_choice->setEnabled(!locked);
}

void PartyBlock::setTrnHint(const QString &hint)
{
    m_trnHint->setText(hint);
    // An empty hint hides the label, so no blank row is left.
    m_trnHint->setVisible(!hint.isEmpty());
}

void PartyBlock::setNote(const QString &note)
{
    m_note->setText(note);
    m_note->setVisible(!note.isEmpty());
}

} // namespace tamarel::kit
