/*
 * Shows a JournalDraft as an editable dialog and sends it through JournalEntriesModel::post. Edits
 * flow one way into the draft through its setters. Every draft, model or base-currency change then
 * runs refresh(), which writes the draft back into the widgets and rebuilds the line grid when the
 * line count or account count has changed. setIfDifferent and the draft's own equality checks keep
 * that round trip from looping. A successful post closes the dialog through the model's posted
 * signal.
 */
#include "finance/journal/JournalEntryDialog.h"

#include "core/controls/AppDatePicker.h"
#include "core/controls/CustomSelect.h"
#include "core/controls/FollowText.h"
#include "core/money/BaseCurrency.h"
#include "core/money/MoneyText.h"
#include "finance/journal/JournalDraft.h"
#include "finance/journal/JournalEntriesModel.h"
#include "kit/dialog/Dialog.h"
#include "kit/widgets/Controls.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QVBoxLayout>

namespace tamarel::finance {

using kit::makeLabel;

namespace {

// Amounts of at least 0: digits with at most one point.
QValidator *amountValidator(QObject *parent)
{
    // Empty, "12", "12." and ".5" all pass; signs, letters and a second point are rejected, so the
    // text can never hold a negative amount.
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^\\d*\\.?\\d*$")), parent);
}

void setIfDifferent(QLineEdit *edit, const QString &text)
{
    // Setting the text only when it differs avoids resetting the cursor and emitting textChanged
    // again while the user types.
    if (edit->text() != text)
        edit->setText(text);
}

} // namespace

JournalEntryDialog::JournalEntryDialog(JournalEntriesModel &entries, JournalDraft &draft, QWidget *owner)
    : QObject(owner)
    , m_entries(entries)
    , m_draft(draft)
    , m_dialog(new kit::Dialog(owner, QStringLiteral("New Journal Entry"), 760))
{
    QWidget *card = m_dialog->card();
    auto *top = new QHBoxLayout;
    top->setSpacing(12);
    m_date = new core::AppDatePicker(card);
    m_reference =
        kit::makeInput(QStringLiteral("Reference (optional)"), QStringLiteral("e.g. Adjustment, refund"), card);
    auto *dateColumn = new QVBoxLayout;
    kit::addField(dateColumn, QStringLiteral("Date"), m_date);
    auto *referenceColumn = new QVBoxLayout;
    kit::addField(referenceColumn, QStringLiteral("Reference (optional)"), m_reference);
    // The date takes one part of the row's width and the reference two.
    top->addLayout(dateColumn, 1);
    top->addLayout(referenceColumn, 2);
    m_dialog->body()->addLayout(top);
    m_description = kit::makeInput(QStringLiteral("Description"), QStringLiteral("What is this entry for?"), card);
    kit::addField(m_dialog->body(), QStringLiteral("Description"), m_description);

    m_grid = new QGridLayout;
    m_grid->setHorizontalSpacing(8);
    m_grid->setVerticalSpacing(6);
    // The account column gets three parts and debit and credit one each; the remove-button column
    // has no stretch.
    m_grid->setColumnStretch(0, 3);
    m_grid->setColumnStretch(1, 1);
    m_grid->setColumnStretch(2, 1);
    m_dialog->body()->addLayout(m_grid);
    auto *addLine = kit::makeButton(QStringLiteral(" Add line"), QStringLiteral("ghost"), card);
    m_dialog->body()->addWidget(addLine, 0, Qt::AlignLeft);

    auto *totals = new QFrame(card);
    totals->setProperty("role", QStringLiteral("inset"));
    auto *totalsRow = new QHBoxLayout(totals);
    totalsRow->setContentsMargins(12, 8, 12, 8);
    totalsRow->addWidget(makeLabel(QStringLiteral("Totals"), QStringLiteral("totalLabel"), totals));
    m_balance = makeLabel({}, QStringLiteral("toneText"), totals);
    totalsRow->addWidget(m_balance, 1);
    m_totalDebit = makeLabel({}, QStringLiteral("totalValue"), totals);
    m_totalCredit = makeLabel({}, QStringLiteral("totalValue"), totals);
    totalsRow->addWidget(m_totalDebit);
    totalsRow->addSpacing(24);
    totalsRow->addWidget(m_totalCredit);
    m_dialog->body()->addWidget(totals);

    auto *cancel = m_dialog->addButton(QStringLiteral("Cancel"), QStringLiteral("ghost"));
    m_post = m_dialog->addButton(QStringLiteral("Post Entry"), QStringLiteral("primary"));
    connect(cancel, &QPushButton::clicked, m_dialog, &kit::Dialog::close);
    // post() checks the draft and reports problems itself, so the button makes no check of its
    // own.
    connect(m_post, &QPushButton::clicked, this, [this] { m_entries.post(m_draft); });
    connect(addLine, &QPushButton::clicked, &m_draft, &JournalDraft::addLine);
    connect(m_date, &core::AppDatePicker::changed, &m_draft, &JournalDraft::setDate);
    core::followText(m_reference, &m_draft, &JournalDraft::setReference);
    core::followText(m_description, &m_draft, &JournalDraft::setDescription);
    connect(&m_draft, &JournalDraft::changed, this, &JournalEntryDialog::refresh);
    connect(&m_entries, &JournalEntriesModel::changed, this, &JournalEntryDialog::refresh);
    connect(&m_entries, &JournalEntriesModel::posted, m_dialog, &kit::Dialog::close);
    // A base-currency change reruns refresh so that the balance text uses the new currency.
    connect(&core::baseCurrencyModel(), &core::BaseCurrency::changed, this, &JournalEntryDialog::refresh);
    // This first refresh builds the line grid from the draft's two starting lines.
    refresh();
}

void JournalEntryDialog::open()
{
    // Each opening starts from a fresh draft, dropping what was typed before; the reset's changed
    // signal refreshes the widgets.
    m_draft.reset();
    m_dialog->open(m_date);
}

void JournalEntryDialog::rebuildLines()
{
    // The whole grid, header row included, is built again from scratch, so m_lines is emptied
    // along with it.
    kit::clearLayout(m_grid);
    m_lines.clear();
    QWidget *card = m_dialog->card();
    int column = 0;
    for (const QString &head : {QStringLiteral("Account"), QStringLiteral("Debit"), QStringLiteral("Credit")})
        m_grid->addWidget(makeLabel(head, QStringLiteral("columnHead"), card), 0, column++);
    QList<core::SelectOption> options;
    // Each option's value is the account id and its text is "code · name".
    for (const QJsonObject &account : m_entries.accounts())
        options.append({account.value(u"_id").toString(), account.value(u"accountCode").toString() +
                                                              QStringLiteral(" · ") +
                                                              account.value(u"accountName").toString()});
    for (int i = 0; i < m_draft.lines().size(); ++i) {
        LineRow row;
        row.account = new core::CustomSelect(card);
        row.account->setAccessibleName(QStringLiteral("Account"));
        row.account->setOptions(options);
        row.account->setPlaceholder(options.isEmpty() ? QStringLiteral("No accounts")
                                                      : QStringLiteral("Select account…"));
        row.debit = kit::makeInput(QStringLiteral("Debit"), QStringLiteral("0.00"), card);
        row.credit = kit::makeInput(QStringLiteral("Credit"), QStringLiteral("0.00"), card);
        for (QLineEdit *edit : {row.debit, row.credit}) {
            edit->setValidator(amountValidator(edit));
            edit->setAlignment(Qt::AlignRight);
        }
        row.remove = kit::makeButton(QStringLiteral("✕"), QStringLiteral("ghost"), card);
        row.remove->setAccessibleName(QStringLiteral("Remove line"));
        // i is captured by value, so row i always writes draft line i. A removal changes the line
        // count, which rebuilds the grid and rebinds every index.
        connect(row.account, &core::CustomSelect::changed, this, [this, i](const QString &id) {
            // An id that matches no held account leaves the line unchanged.
            for (const QJsonObject &account : m_entries.accounts()) {
                if (account.value(u"_id").toString() == id)
                    m_draft.setAccount(i, account);
            }
        });
        connect(row.debit, &QLineEdit::textChanged, this,
                [this, i](const QString &text) { m_draft.setDebit(i, text); });
        connect(row.credit, &QLineEdit::textChanged, this,
                [this, i](const QString &text) { m_draft.setCredit(i, text); });
        // removeLine refuses while only two lines remain, and refresh also disables the button
        // then.
        connect(row.remove, &QPushButton::clicked, this, [this, i] { m_draft.removeLine(i); });
        m_grid->addWidget(row.account, i + 1, 0);
        m_grid->addWidget(row.debit, i + 1, 1);
        m_grid->addWidget(row.credit, i + 1, 2);
        m_grid->addWidget(row.remove, i + 1, 3);
        m_lines.append(row);
    }
    // The account count is kept so that refresh rebuilds the options once accounts arrive after
    // the grid was first built.
    m_accountsShown = int(m_entries.accounts().size());
}

void JournalEntryDialog::refresh()
{
    // The grid is rebuilt only when the line or account count differs; otherwise the widgets are
    // updated in place, so focus and typing survive.
    if (m_lines.size() != m_draft.lines().size() || m_accountsShown != m_entries.accounts().size())
        rebuildLines();
    m_date->setValue(m_draft.date());
    setIfDifferent(m_reference, m_draft.reference());
    setIfDifferent(m_description, m_draft.description());
    for (int i = 0; i < m_lines.size(); ++i) {
        const DraftLine &line = m_draft.lines().at(i);
        m_lines[i].account->setValue(line.accountId);
        setIfDifferent(m_lines[i].debit, line.debit);
        setIfDifferent(m_lines[i].credit, line.credit);
        m_lines[i].remove->setEnabled(m_draft.canRemoveLines());
    }
    const bool balanced = m_draft.balanced();
    m_balance->setText(m_draft.balanceText(core::baseCurrency()));
    // Changing the tone property needs unpolish and polish before the style sheet re-reads a
    // selector that depends on it.
    m_balance->setProperty("tone", balanced ? QStringLiteral("green") : QStringLiteral("red"));
    m_balance->style()->unpolish(m_balance);
    m_balance->style()->polish(m_balance);
    m_totalDebit->setText(core::formatAmount(money::fromFils(m_draft.totalDebit())));
    m_totalCredit->setText(core::formatAmount(money::fromFils(m_draft.totalCredit())));
    kit::setButtonText(m_post, m_entries.posting() ? QStringLiteral("Posting…") : QStringLiteral("Post Entry"));
    // Post is enabled only while the draft is balanced and no post is in flight. balanced()
    // ignores accounts, so post() can still refuse through problem().
    m_post->setEnabled(balanced && !m_entries.posting());
    // refresh also runs while the dialog is hidden, so the dialog is refitted only when it is
    // open.
    if (m_dialog->isOpen())
        m_dialog->fit();
}

} // namespace tamarel::finance
