/*
 * Holds three dialogs of the chart of accounts. Each is a QObject owning a kit::Dialog on the
 * owner widget. AccountDetailsDialog rebuilds its body from an account JSON object on every open,
 * and sends Ledger out as a signal while Edit and Delete go to the ChartOfAccountsModel. It also
 * tracks that model's delete progress for the shown account. AccountLedgerDialog hands the account
 * to an AccountLedgerModel and redraws its state box, table and closing balance whenever that
 * model changes. SeedDialog explains seeding and, on confirmation, asks the chart to seed.
 */
#include "finance/accounts/AccountDialogs.h"

#include "core/date/Dates.h"
#include "finance/accounts/AccountLedgerModel.h"
#include "finance/accounts/AccountTypes.h"
#include "finance/accounts/ChartOfAccountsModel.h"
#include "finance/accounts/LedgerRowsTable.h"
#include "kit/dialog/Dialog.h"
#include "kit/list/StateBox.h"
#include "kit/table/DataTable.h"
#include "kit/widgets/Controls.h"
#include "kit/widgets/Page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamarel::finance {

using kit::makeLabel;

namespace {

// An empty fact shows an em dash instead of a blank cell.
QString orDash(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("—") : text;
}

} // namespace

// The buttons and connections are made once here; only the content layout is rebuilt per account
// in open.
AccountDetailsDialog::AccountDetailsDialog(ChartOfAccountsModel &chart, QWidget *owner)
    : QObject(owner)
    , m_chart(chart)
    , m_dialog(new kit::Dialog(owner, QStringLiteral("Account Details"), 480))
    , m_content(new QVBoxLayout)
{
    m_content->setSpacing(10);
    m_dialog->body()->addLayout(m_content);
    m_ledger = m_dialog->addButton(QStringLiteral(" Ledger"), QStringLiteral("ghost"));
    m_edit = m_dialog->addButton(QStringLiteral("Edit"));
    m_delete = m_dialog->addButton(QStringLiteral("Delete"), QStringLiteral("danger"));
    // The dialog closes before the signal goes out, so whatever opens the ledger does so with this
    // dialog already shut.
    connect(m_ledger, &QPushButton::clicked, this, [this] {
        m_dialog->close();
        Q_EMIT ledgerRequested(m_account);
    });
    connect(m_edit, &QPushButton::clicked, this, [this] {
        m_dialog->close();
        m_chart.editAccount(m_account.value(u"_id").toString());
    });
    // Delete leaves the dialog open. The button shows "Deleting…" through refreshDelete until
    // accountDeleted arrives for this account's id.
    connect(m_delete, &QPushButton::clicked, this,
            [this] { m_chart.deleteAccount(m_account.value(u"_id").toString()); });
    connect(&m_chart, &ChartOfAccountsModel::changed, this, &AccountDetailsDialog::refreshDelete);
    // Only the deletion of the account on show closes the dialog; deleting another account leaves
    // it open.
    connect(&m_chart, &ChartOfAccountsModel::accountDeleted, this, [this](const QString &id) {
        if (id == m_account.value(u"_id").toString())
            m_dialog->close();
    });
}

void AccountDetailsDialog::open(const QJsonObject &account)
{
    m_account = account;
    // Clears the previous account's widgets, since the same dialog is reopened for other accounts.
    kit::clearLayout(m_content);
    QWidget *card = m_dialog->card();
    const QString code = account.value(u"accountCode").toString();
    auto *top = new QHBoxLayout;
    top->setSpacing(12);
    // The avatar shows the code's first two characters, for example "10" for code "1000".
    top->addWidget(kit::makeAvatar(code.left(2), 44, card));
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    names->addWidget(makeLabel(code, QStringLiteral("code"), card));
    names->addWidget(makeLabel(account.value(u"accountName").toString(), QStringLiteral("factValue"), card));
    top->addLayout(names, 1);
    m_content->addLayout(top);
    // A system account gets the warning line here and loses the Delete button further down.
    const bool system = account.value(u"isSystem").toBool();
    if (system)
        m_content->addWidget(
            makeLabel(QStringLiteral("System account — cannot be deleted"), QStringLiteral("warningText"), card));
    auto *facts = new QGridLayout;
    facts->setHorizontalSpacing(16);
    facts->setVerticalSpacing(8);
    const QString status = account.value(u"status").toString();
    const QString created = account.value(u"createdAt").toString();
    // A missing status shows as "active", and the created date goes through core::formatDate
    // unless it is empty.
    const QList<std::pair<QString, QString>> rows{
        {QStringLiteral("Type"), account.value(u"accountType").toString()},
        {QStringLiteral("Sub-type"), orDash(subTypeText(account.value(u"subType").toString()))},
        {QStringLiteral("Normal Balance"), orDash(account.value(u"normalBalance").toString())},
        {QStringLiteral("Bank/Cash"),
         account.value(u"isBankAccount").toBool() ? QStringLiteral("Yes") : QStringLiteral("No")},
        {QStringLiteral("Status"), status.isEmpty() ? QStringLiteral("active") : status},
        {QStringLiteral("Description"), orDash(account.value(u"description").toString())},
        {QStringLiteral("Created"), created.isEmpty() ? QStringLiteral("—") : core::formatDate(created)},
    };
    // The labels sit in column 0, aligned to the top. The values wrap in column 1, which alone
    // stretches, so long descriptions grow downward.
    for (int i = 0; i < rows.size(); ++i) {
        facts->addWidget(makeLabel(rows[i].first, QStringLiteral("muted"), card), i, 0, Qt::AlignTop);
        auto *value = makeLabel(rows[i].second, QStringLiteral("factValue"), card);
        value->setWordWrap(true);
        facts->addWidget(value, i, 1);
    }
    facts->setColumnStretch(1, 1);
    m_content->addLayout(facts);
    m_delete->setVisible(!system);
    // Reopening an account whose deletion is still running shows "Deleting…" at once instead of an
    // enabled Delete.
    refreshDelete();
    m_dialog->open(m_ledger);
}

void AccountDetailsDialog::close()
{
    m_dialog->close();
}

void AccountDetailsDialog::refreshDelete()
{
    // The busy state is keyed by the shown account's _id.
    const bool busy = m_chart.deleting(m_account.value(u"_id").toString());
    kit::setButtonText(m_delete, busy ? QStringLiteral("Deleting…") : QStringLiteral("Delete"));
    m_delete->setEnabled(!busy);
}

AccountLedgerDialog::AccountLedgerDialog(AccountLedgerModel &ledger, QWidget *owner)
    : QObject(owner)
    , m_ledger(ledger)
    , m_dialog(new kit::Dialog(owner, QStringLiteral("Account Ledger"), 760))
    , m_rows(new LedgerRowsTable(this))
{
    QWidget *card = m_dialog->card();
    // The account line starts empty and is filled with "code · name" on each open.
    m_account = makeLabel({}, QStringLiteral("muted"), card);
    m_dialog->body()->addWidget(m_account);
    m_state = new kit::StateBox(card);
    m_dialog->body()->addWidget(m_state);
    auto *balanceRow = new QHBoxLayout;
    m_caption = makeLabel(QStringLiteral("Closing Balance"), QStringLiteral("muted"), card);
    m_balance = makeLabel({}, QStringLiteral("figure"), card);
    balanceRow->addWidget(m_caption);
    balanceRow->addStretch();
    balanceRow->addWidget(m_balance);
    m_dialog->body()->addLayout(balanceRow);
    m_table = new kit::DataTable(QStringLiteral("Account Ledger"), card);
    m_table->setModel(m_rows);
    // The Reference column takes the spare width.
    m_table->stretchColumn(LedgerRowsTable::Reference);
    // A long ledger scrolls inside the dialog.
    m_table->setMaximumHeight(380);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_dialog->body()->addWidget(m_table);
    connect(&m_ledger, &AccountLedgerModel::changed, this, &AccountLedgerDialog::refresh);
}

void AccountLedgerDialog::open(const QJsonObject &account)
{
    m_account->setText(account.value(u"accountCode").toString() + QStringLiteral(" · ") +
                       account.value(u"accountName").toString());
    // The ledger model receives the account before the dialog shows, so its changed signals drive
    // refresh from the first load step.
    m_ledger.open(account);
    m_dialog->open();
}

void AccountLedgerDialog::refresh()
{
    const auto state = m_ledger.state();
    // The table appears only for a Ready ledger with at least one row. A Ready but empty ledger
    // falls to the last branch and shows the "no transactions" message.
    const bool rows = state == AccountLedgerModel::State::Ready && !m_ledger.rows().isEmpty();
    if (state == AccountLedgerModel::State::Loading)
        m_state->showLoading(QStringLiteral("Loading ledger…"));
    else if (state == AccountLedgerModel::State::Failed)
        m_state->showFailed(QStringLiteral("Failed to load ledger"));
    else
        m_state->showEmpty({}, QStringLiteral("No transactions posted to this account yet"));
    m_state->setVisible(!rows);
    m_table->setVisible(rows);
    m_caption->setVisible(rows);
    m_balance->setVisible(rows);
    // The balance and rows are set even when hidden, so the table is current whenever it becomes
    // visible.
    m_balance->setText(m_ledger.balanceText());
    m_rows->setRows(m_ledger.rows());
    // The dialog refits to its content only while open, for example when rows arrive after the
    // spinner.
    if (m_dialog->isOpen())
        m_dialog->fit();
}

SeedDialog::SeedDialog(ChartOfAccountsModel &chart, QWidget *owner)
    : QObject(owner)
    , m_dialog(new kit::Dialog(owner, QStringLiteral("Seed Default Chart of Accounts"), 480))
{
    QWidget *card = m_dialog->card();
    // The message uses rich text for the bold count. The accessible name carries the same sentence
    // without markup.
    auto *text = makeLabel(QStringLiteral("This will add <b>23 standard accounts</b> (Assets, Liabilities, Equity, "
                                          "Income, Expenses) to your organisation."),
                           QStringLiteral("dialogMessage"), card);
    text->setTextFormat(Qt::RichText);
    text->setWordWrap(true);
    text->setAccessibleName(QStringLiteral("This will add 23 standard accounts (Assets, Liabilities, Equity, "
                                           "Income, Expenses) to your organisation."));
    m_dialog->body()->addWidget(text);
    auto *note =
        makeLabel(QStringLiteral("Existing accounts with the same code will be skipped — no duplicates created."),
                  QStringLiteral("muted"), card);
    note->setWordWrap(true);
    m_dialog->body()->addWidget(note);
    auto *cancel = m_dialog->addButton(QStringLiteral("Cancel"), QStringLiteral("ghost"));
    auto *seed = m_dialog->addButton(QStringLiteral("Seed Accounts"), QStringLiteral("primary"));
    // Cancel only closes; nothing is seeded.
    connect(cancel, &QPushButton::clicked, m_dialog, &kit::Dialog::close);
    // The chart is captured by reference, so it must outlive this dialog. The dialog closes before
    // seeding starts.
    connect(seed, &QPushButton::clicked, this, [this, &chart] {
        m_dialog->close();
        chart.seed();
    });
}

void SeedDialog::open()
{
    m_dialog->open();
}

} // namespace tamarel::finance
