// The journal and chart screens driven through their widgets against a live service.
#include "OrganizationFixture.h"

#include "app/routes/RoutePattern.h"
#include "core/dialog/ModalOverlay.h"
#include "core/guard/UnsavedChangesGuard.h"
#include "finance/accounts/AccountDialogs.h"
#include "finance/accounts/AccountFormScreen.h"
#include "finance/accounts/AccountLedgerModel.h"
#include "finance/accounts/ChartOfAccountsModel.h"
#include "finance/accounts/ChartOfAccountsScreen.h"
#include "finance/journal/JournalDraft.h"
#include "finance/journal/JournalEntriesModel.h"
#include "finance/journal/JournalEntriesScreen.h"
#include "finance/journal/JournalEntryDialog.h"
#include "kit/dialog/Dialog.h"
#include "kit/form/FormPage.h"
#include "kit/table/DataTable.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace tamarel;

namespace {

// Fixture on top of OrganizationTest. It seeds accounts through the live service and keeps the
// listed ones, so tests can fill journal lines with real account objects.
class FinanceViewTest : public OrganizationTest {
protected:
    void SetUp() override
    {
        // The base set-up runs before any service call below.
        OrganizationTest::SetUp();
        // A fatal assertion in SetUp stops the set-up, and gtest then skips the test body, so no
        // test runs against an unseeded organization.
        ASSERT_TRUE(call("POST", QStringLiteral("/api/accounts/seed")).ok());
        // A limit of 500 asks for the whole chart in one reply; the accounts are read from the
        // reply's data.accounts array.
        const auto reply = call("GET", QStringLiteral("/api/accounts/?limit=500"));
        for (const QJsonValue &value : reply.data().toObject().value(u"accounts").toArray())
            m_accounts.append(value.toObject());
        // Tests use m_accounts[0] and m_accounts[1] as the two sides of a balanced entry, so at
        // least two are needed.
        ASSERT_GE(m_accounts.size(), 2);
    }

    // The dialog's boxes called `name`, in line order.
    static QList<QLineEdit *> boxes(finance::JournalEntryDialog &dialog, const QString &name)
    {
        QList<QLineEdit *> out;
        // findChildren returns widgets in object-tree order rather than layout order, so the
        // matches are sorted by position below.
        for (QLineEdit *edit : dialog.dialog()->card()->findChildren<QLineEdit *>()) {
            // Hidden boxes are skipped, so the indices count only the lines on screen.
            if (edit->accessibleName() == name && !edit->isHidden())
                out.append(edit);
        }
        // Sorting by y makes index 0 the first line and index 1 the second; for example,
        // boxes(dialog, "Credit")[1] is the second line's credit.
        std::sort(out.begin(), out.end(), [](QLineEdit *a, QLineEdit *b) { return a->y() < b->y(); });
        return out;
    }

    // Types key by key rather than calling setText, so the box's edit handling sees the same
    // keystrokes a user makes.
    static void type(QLineEdit *edit, const QString &text)
    {
        // Select-all followed by Backspace empties the box first, so "99.996" replaces "99.99"
        // instead of being appended to it.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }

    // Accounts as JSON objects in reply order, filled once per test by SetUp.
    QList<QJsonObject> m_accounts;
};

TEST_F(FinanceViewTest, PostEntryEnablesOnlyWhenBalancedAndEscapeCloses)
{
    finance::JournalEntriesScreen screen(context());
    screen.resize(1100, 760);
    screen.show();
    // Accounts load asynchronously; the test waits for them before opening the dialog.
    ASSERT_TRUE(waitUntil([&] { return !screen.model()->accounts().isEmpty(); }));
    finance::JournalEntryDialog *dialog = screen.entryDialog();
    dialog->open();
    ASSERT_TRUE(dialog->dialog()->isOpen());
    QPushButton *post = dialog->postButton();
    EXPECT_FALSE(post->isEnabled());

    // A debit of 100 against no credit leaves the entry unbalanced.
    type(boxes(*dialog, QStringLiteral("Debit"))[0], QStringLiteral("100"));
    EXPECT_FALSE(post->isEnabled());
    // A credit of 99.99 on the second line leaves a gap of 0.01, so Post stays off and the dialog
    // labels the gap.
    type(boxes(*dialog, QStringLiteral("Credit"))[1], QStringLiteral("99.99"));
    EXPECT_FALSE(post->isEnabled());
    bool outBy = false;
    // Every label in the card is checked, because the out-by text has no named widget.
    for (QLabel *label : dialog->dialog()->card()->findChildren<QLabel *>())
        outBy |= label->text() == QStringLiteral("✕ out by AED 0.01");
    EXPECT_TRUE(outBy);
    // 99.996 enables Post against 100, so balances are compared at two decimals: 99.996 rounds to
    // 100.00.
    type(boxes(*dialog, QStringLiteral("Credit"))[1], QStringLiteral("99.996"));
    EXPECT_TRUE(post->isEnabled());

    // A credit on the first line empties its debit, which leaves debits of 0 against credits of 5
    // + 99.996.
    type(boxes(*dialog, QStringLiteral("Credit"))[0], QStringLiteral("5"));
    EXPECT_EQ(boxes(*dialog, QStringLiteral("Debit"))[0]->text(), QString()) << "a credit empties the line's debit";
    EXPECT_FALSE(post->isEnabled());

    // Escape is sent to the overlay, which closes the dialog.
    QTest::keyClick(dialog->dialog()->overlay(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->dialog()->isOpen());
    // The draft still holds the typed text, unrounded.
    EXPECT_EQ(screen.draft()->lines()[1].credit, QStringLiteral("99.996")) << "closing keeps the form";
    // Opening again resets the draft's lines.
    dialog->open();
    EXPECT_EQ(screen.draft()->lines()[1].credit, QString()) << "New Entry starts afresh";
}

TEST_F(FinanceViewTest, ClickingAnEntryOpensItsLinesAndClickingAgainClosesThem)
{
    finance::JournalEntriesScreen screen(context());
    screen.resize(1100, 760);
    screen.show();
    // Waits for loading to end as well, so the entry count below is not read in the middle of a
    // load.
    ASSERT_TRUE(waitUntil([&] { return !screen.model()->accounts().isEmpty() && !screen.model()->loading(); }));
    // A balanced two-line entry, 40 debit and 40 credit, posted through the model instead of
    // through the dialog.
    finance::JournalDraft draft;
    draft.setAccount(0, m_accounts[0]);
    draft.setAccount(1, m_accounts[1]);
    draft.setDebit(0, QStringLiteral("40"));
    draft.setCredit(1, QStringLiteral("40"));
    screen.model()->post(draft);
    // Posting has finished and the list has refreshed with exactly the one new entry.
    ASSERT_TRUE(waitUntil([&] { return !screen.model()->posting() && screen.model()->entries().size() == 1; }));

    auto *table = screen.findChild<kit::DataTable *>();
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->isVisible());
    EXPECT_EQ(table->model()->rowCount(), 1);
    // Clicks the centre of column 2 of the given row; in line rows that column shows the account
    // name, as checked below.
    auto clickRow = [&](int row) {
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          table->visualRect(table->model()->index(row, 2)).center());
    };
    // Expanding inserts the lines under the entry: 1 entry row + 2 line rows = 3.
    clickRow(0);
    EXPECT_EQ(table->model()->rowCount(), 3) << "the entry and its two lines";
    // Row 1 is the entry's first line, the one given m_accounts[0].
    EXPECT_EQ(table->model()->index(1, 2).data().toString(), m_accounts[0].value(u"accountName").toString());
    // A second click on the same entry row collapses it back to one row.
    clickRow(0);
    EXPECT_EQ(table->model()->rowCount(), 1);
}

TEST_F(FinanceViewTest, ClickingAnAccountOpensItsDetailsWithoutDeleteForSystemAccounts)
{
    finance::ChartOfAccountsScreen screen(context());
    screen.resize(1280, 800);
    screen.show();
    ASSERT_TRUE(waitUntil([&] { return screen.model()->state() == finance::ChartOfAccountsModel::State::Ready; }));
    auto *table = screen.findChild<kit::DataTable *>();
    ASSERT_NE(table, nullptr);
    // A system account whose stored sub-type has an underscore, such as cash_bank.
    int systemRow = -1;
    QString subType;
    for (int row = 0; row < table->model()->rowCount() && systemRow < 0; ++row) {
        const QString shown = table->model()->index(row, 0).data().toString();
        for (const QJsonObject &account : std::as_const(m_accounts)) {
            if (shown == QStringLiteral("🔒 ") + account.value(u"accountCode").toString() &&
                account.value(u"subType").toString().contains(u'_')) {
                systemRow = row;
                subType = account.value(u"subType").toString();
            }
        }
    }
    // Fails if the seed gives no such system account.
    ASSERT_GE(systemRow, 0);
    // Clicks column 1 of the found row to open its details dialog.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      table->visualRect(table->model()->index(systemRow, 1)).center());
    ASSERT_NE(screen.details(), nullptr);
    kit::Dialog *details = screen.details()->dialog();
    EXPECT_TRUE(details->isOpen());
    bool note = false;
    bool deleteShown = false;
    QStringList texts;
    for (QLabel *label : details->card()->findChildren<QLabel *>()) {
        note |= label->text() == QStringLiteral("System account — cannot be deleted");
        texts << label->text();
    }
    // The sub-type is shown with underscores turned into spaces, e.g. cash_bank becomes "cash
    // bank"; the failure message lists every label text.
    EXPECT_TRUE(texts.contains(QString(subType).replace(u'_', u' '))) << texts.join(u'|').toStdString();
    EXPECT_FALSE(texts.contains(subType)) << "the sub-type is shown as lists show it";
    // Delete is matched by accessible name and visibility, so a Delete button that exists but is
    // hidden still counts as not shown.
    for (QPushButton *button : details->card()->findChildren<QPushButton *>())
        deleteShown |= button->accessibleName() == QStringLiteral("Delete") && button->isVisible();
    EXPECT_TRUE(note);
    EXPECT_FALSE(deleteShown);
    QTest::keyClick(details->overlay(), Qt::Key_Escape);
    EXPECT_FALSE(details->isOpen());
}

TEST_F(FinanceViewTest, LedgerDialogShowsThePostedLinesInFull)
{
    finance::ChartOfAccountsScreen screen(context());
    screen.resize(1280, 800);
    screen.show();
    ASSERT_TRUE(waitUntil([&] { return screen.model()->state() == finance::ChartOfAccountsModel::State::Ready; }));
    // The debit side of the entry below; it is the account whose ledger is opened.
    const QJsonObject cash = m_accounts[0];
    finance::JournalDraft draft;
    draft.setAccount(0, cash);
    draft.setAccount(1, m_accounts[1]);
    draft.setDebit(0, QStringLiteral("75"));
    draft.setCredit(1, QStringLiteral("75"));
    // Posted straight to the service with draft.body(), so the screen's models play no part.
    ASSERT_TRUE(call("POST", QStringLiteral("/api/journal-entries/"), draft.body()).ok());

    // A ledger model of its own over the same service, shown in a dialog whose parent is the
    // screen.
    finance::AccountLedgerModel ledger(m_service);
    finance::AccountLedgerDialog dialog(ledger, &screen);
    dialog.open(cash);
    ASSERT_TRUE(waitUntil([&] { return ledger.state() == finance::AccountLedgerModel::State::Ready; }));
    auto *table = dialog.dialog()->card()->findChild<kit::DataTable *>();
    ASSERT_NE(table, nullptr);
    // The account has exactly one posted line, so the ledger has one row.
    ASSERT_EQ(table->model()->rowCount(), 1);
    // The row counts as shown only if it has height and lies wholly inside the table's viewport.
    auto rowShown = [&] {
        const QRect row = table->visualRect(table->model()->index(0, 0));
        return row.height() > 0 && table->viewport()->rect().contains(row);
    };
    // Waited for, because the layout can settle after the data arrives.
    EXPECT_TRUE(waitUntil(rowShown)) << "the row is inside the table";
    // The whole table must also fit inside the dialog's card.
    EXPECT_TRUE(dialog.dialog()->card()->rect().contains(table->geometry())) << "the table is inside the card";
}

// The account form of a new account, or of account `id`.
std::unique_ptr<finance::AccountFormScreen> openForm(app::ClientContext &context, const QString &id = {})
{
    // No id means no route parameters, which gives a new-account form; with an id, the "id"
    // parameter picks the account to edit.
    app::RouteMatch match;
    if (!id.isEmpty())
        match.params.insert(QStringLiteral("id"), id);
    return std::make_unique<finance::AccountFormScreen>(context, match);
}

QLineEdit *field(QWidget &screen, const QString &name)
{
    // The first line edit with that accessible name is returned, hidden or not; nullptr if none
    // matches.
    for (QLineEdit *edit : screen.findChildren<QLineEdit *>()) {
        if (edit->accessibleName() == name)
            return edit;
    }
    return nullptr;
}

bool showsText(QWidget &screen, const QString &text)
{
    for (QLabel *label : screen.findChildren<QLabel *>()) {
        // isVisibleTo is checked against the screen, so a hidden message label does not count even
        // when its text matches.
        if (label->isVisibleTo(&screen) && label->text() == text)
            return true;
    }
    return false;
}

TEST_F(FinanceViewTest, AccountFormShowsEachMessageUnderItsFieldAndLeavesThroughTheGuard)
{
    auto form = openForm(context());
    form->resize(800, 600);
    form->show();
    // A fresh form leaves the global unsaved-changes state clean.
    EXPECT_FALSE(core::unsavedChanges().dirty());
    auto *save = form->findChild<kit::FormPage *>()->saveButton();
    EXPECT_EQ(save->accessibleName(), QStringLiteral("Save Account"));
    // Saving an empty form shows all three required-field messages at once.
    save->click();
    for (const char *message : {"Account code is required", "Account name is required", "Account type is required"})
        EXPECT_TRUE(showsText(*form, QString::fromUtf8(message))) << message;
    QLineEdit *code = field(*form, QStringLiteral("Account Code *"));
    ASSERT_NE(code, nullptr);
    // Typing one character clears only the code message and marks the form as changed.
    QTest::keyClicks(code, QStringLiteral("7"));
    EXPECT_FALSE(showsText(*form, QStringLiteral("Account code is required"))) << "typing clears the message";
    EXPECT_TRUE(core::unsavedChanges().dirty());

    QPushButton *cancel = nullptr;
    // Cancel is found by accessible name; if several buttons match, the last one wins.
    for (QPushButton *button : form->findChildren<QPushButton *>()) {
        if (button->accessibleName() == QStringLiteral("Cancel"))
            cancel = button;
    }
    ASSERT_NE(cancel, nullptr);
    // On a changed form, Cancel opens the guard's dialog instead of navigating.
    cancel->click();
    EXPECT_TRUE(core::unsavedChanges().modalOpen()) << "a changed form asks before it goes";
    EXPECT_TRUE(m_navigator.visits.isEmpty());
    // Discarding lets the held navigation go through to the accounts list.
    core::unsavedChanges().discard();
    EXPECT_EQ(m_navigator.visits, QStringList{QStringLiteral("/Finance/Accounts")});
}

TEST_F(FinanceViewTest, EditFormFilledFromTheServiceIsNotAChange)
{
    // The first system account in the listed order, or an empty object if there is none.
    const QJsonObject system = [&] {
        for (const QJsonObject &account : m_accounts) {
            if (account.value(u"isSystem").toBool())
                return account;
        }
        return QJsonObject{};
    }();
    ASSERT_FALSE(system.isEmpty());
    const QString id = system.value(u"_id").toString();
    auto form = openForm(context(), id);
    form->show();
    QLineEdit *code = field(*form, QStringLiteral("Account Code *"));
    ASSERT_NE(code, nullptr);
    // The form is filled asynchronously, so the test waits until the code box shows the account's
    // code.
    ASSERT_TRUE(waitUntil([&] { return code->text() == system.value(u"accountCode").toString(); }));
    // A system account's code is read-only; filling the form from the service does not mark it as
    // changed.
    EXPECT_TRUE(code->isReadOnly());
    EXPECT_TRUE(showsText(*form, QStringLiteral("System account — code locked (used by automatic postings).")));
    EXPECT_FALSE(core::unsavedChanges().dirty());
    // In edit mode the save button is labelled Update instead of Save.
    EXPECT_EQ(form->findChild<kit::FormPage *>()->saveButton()->accessibleName(), QStringLiteral("Update Account"));
}

} // namespace
