// The chart of accounts, the account form, the ledger and the journal models
// against a live service.
#include "OrganizationFixture.h"

#include "finance/accounts/AccountFormModel.h"
#include "finance/accounts/AccountLedgerModel.h"
#include "finance/accounts/ChartOfAccountsModel.h"
#include "finance/journal/JournalDraft.h"
#include "finance/journal/JournalEntriesModel.h"

#include "core/date/Dates.h"
#include "core/realtime/RealtimeSubscription.h"

#include <QJsonArray>

using namespace tamarel;
using finance::AccountFormModel;
using finance::ChartOfAccountsModel;
using finance::JournalEntriesModel;

namespace {

// Helpers shared by the tests below. context(), call(), waitUntil, the toast helpers, m_time and
// m_navigator come from OrganizationTest.
class FinanceServiceTest : public OrganizationTest {
protected:
    // The chart as the screen loads it, seeded.
    void loadChart(ChartOfAccountsModel &chart)
    {
        // seed both creates the default accounts and loads them. The wait needs seeding to have
        // ended and the state to be Ready, and clearing the toasts afterwards means each test sees
        // only its own notices.
        chart.seed();
        ASSERT_TRUE(waitUntil([&] { return !chart.seeding() && chart.state() == ChartOfAccountsModel::State::Ready; }));
        ASSERT_FALSE(chart.accounts().isEmpty());
        clearToasts();
    }

    // A linear search of the loaded accounts; an empty object means no account has that code,
    // which the tests use as "absent".
    QJsonObject byCode(const ChartOfAccountsModel &chart, const QString &code)
    {
        for (const QJsonObject &account : chart.accounts()) {
            if (account.value(u"accountCode").toString() == code)
                return account;
        }
        return {};
    }

    // Returns the first account of the type whose isSystem flag equals system; an account without
    // the flag reads as not a system account.
    QJsonObject firstOf(const ChartOfAccountsModel &chart, const QString &type, bool system)
    {
        for (const QJsonObject &account : chart.accounts()) {
            if (account.value(u"accountType").toString() == type && account.value(u"isSystem").toBool() == system)
                return account;
        }
        return {};
    }

    // Creates an account through the service directly, bypassing the form, with an empty sub-type
    // and description. A failure is only an EXPECT, so the test goes on, and the returned id is
    // empty when the reply has none.
    QString createAccount(const QString &code, const QString &name, const QString &type)
    {
        const auto reply = call("POST", QStringLiteral("/api/accounts/"),
                                {{"accountCode", code},
                                 {"accountName", name},
                                 {"accountType", type},
                                 {"subType", ""},
                                 {"description", ""},
                                 {"status", "active"}});
        EXPECT_TRUE(reply.ok()) << reply.errorText("create failed").toStdString();
        const QJsonObject data = reply.data().toObject();
        return data.value(u"_id").toString();
    }

    // Builds a two-line draft with the same amount on both sides, so it balances, then waits for
    // the post and the reload after it to finish.
    void postEntry(JournalEntriesModel &journal, const QJsonObject &debit, const QJsonObject &credit,
                   const QString &amount)
    {
        finance::JournalDraft draft;
        draft.setAccount(0, debit);
        draft.setAccount(1, credit);
        draft.setDebit(0, amount);
        draft.setCredit(1, amount);
        draft.setDescription(QStringLiteral("Owner's capital"));
        journal.post(draft);
        // An ASSERT here only returns from this helper; the calling test keeps running.
        ASSERT_TRUE(waitUntil([&] { return !journal.posting() && !journal.loading(); }));
    }
};

TEST_F(FinanceServiceTest, ChartCountsByTypeAndFiltersByCardSearchAndType)
{
    ChartOfAccountsModel chart(context());
    loadChart(chart);
    int assets = 0;
    for (const QJsonObject &account : chart.accounts())
        assets += account.value(u"accountType").toString() == u"asset" ? 1 : 0;
    EXPECT_EQ(chart.countOf(QStringLiteral("asset")), assets);
    EXPECT_EQ(chart.countOf(QStringLiteral("no such type")), 0);

    // Toggling a card sets the type filter; toggling the same card again clears it.
    chart.toggleCard(QStringLiteral("asset"));
    EXPECT_EQ(chart.filtered().size(), assets);
    chart.toggleCard(QStringLiteral("asset"));
    EXPECT_EQ(chart.typeFilter(), QString()) << "the same card twice shows all types again";
    EXPECT_EQ(chart.filtered().size(), chart.accounts().size());

    const QString name = chart.accounts().first().value(u"accountName").toString();
    // Searches with the first four letters upper-cased. Every match must contain them in its name
    // or its code, ignoring case.
    chart.setSearch(name.left(4).toUpper());
    ASSERT_FALSE(chart.filtered().isEmpty());
    for (const QJsonObject &account : chart.filtered())
        EXPECT_TRUE(account.value(u"accountName").toString().contains(name.left(4), Qt::CaseInsensitive) ||
                    account.value(u"accountCode").toString().contains(name.left(4), Qt::CaseInsensitive));
    chart.setTypeFilter(QStringLiteral("expense"));
    for (const QJsonObject &account : chart.filtered())
        EXPECT_EQ(account.value(u"accountType").toString(), QStringLiteral("expense"));
    chart.setTypeFilter({});
    chart.setSearch({});
    // The first sortBy on a column sorts ascending by locale-aware comparison; a second sortBy on
    // the same column reverses it, so the first row is then the last of the ascending list.
    chart.sortBy(QStringLiteral("accountName"));
    QStringList names;
    for (const QJsonObject &account : chart.filtered())
        names << account.value(u"accountName").toString();
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end(),
              [](const QString &a, const QString &b) { return QString::localeAwareCompare(a, b) < 0; });
    EXPECT_EQ(names, sorted);
    chart.sortBy(QStringLiteral("accountName"));
    EXPECT_FALSE(chart.ascending()) << "the same column again turns the order round";
    EXPECT_EQ(chart.filtered().first().value(u"accountName").toString(), sorted.last());
    // Pages of 20: with 35 filtered accounts the first page has 20 rows, with 12 it has all 12.
    EXPECT_EQ(chart.pageRows().size(), std::min<qsizetype>(20, chart.filtered().size())) << "pages of 20";

    chart.setSearch(QStringLiteral("nothing like this"));
    EXPECT_TRUE(chart.filtered().isEmpty());
    EXPECT_EQ(chart.emptyText(), QStringLiteral("Try adjusting your search or filter."));
}

TEST_F(FinanceServiceTest, SeedingTwiceAddsNoDuplicates)
{
    ChartOfAccountsModel chart(context());
    loadChart(chart);
    const auto before = chart.accounts().size();
    // A second seed must leave the count unchanged and raise exactly one toast, which is not the
    // failure message.
    chart.seed();
    ASSERT_TRUE(waitUntil([&] { return !chart.seeding() && chart.state() == ChartOfAccountsModel::State::Ready; }));
    EXPECT_EQ(chart.accounts().size(), before);
    ASSERT_EQ(toasts().size(), 1);
    EXPECT_NE(lastToast(), QStringLiteral("Failed to seed accounts"));
}

TEST_F(FinanceServiceTest, FormChecksEveryFieldAtOnceThenCreatesAndReturns)
{
    AccountFormModel form(context(), {}, m_time.schedule());
    EXPECT_EQ(form.title(), QStringLiteral("New Account"));
    // validate marks all three required fields at once but sends only the first message to the
    // toasts.
    EXPECT_FALSE(form.validate());
    EXPECT_EQ(form.error(QStringLiteral("accountCode")), QStringLiteral("Account code is required"));
    EXPECT_EQ(form.error(QStringLiteral("accountName")), QStringLiteral("Account name is required"));
    EXPECT_EQ(form.error(QStringLiteral("accountType")), QStringLiteral("Account type is required"));
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("Account code is required")}) << "only the first as a notice";
    // Setting a field, even to blanks, clears its message.
    form.setValue(QStringLiteral("accountCode"), QStringLiteral("  "));
    EXPECT_EQ(form.error(QStringLiteral("accountCode")), QString()) << "editing clears the message";

    form.setValue(QStringLiteral("accountType"), QStringLiteral("asset"));
    form.setValue(QStringLiteral("subType"), QStringLiteral("cash_bank"));
    // Changing the type from asset to expense empties the sub-type chosen for asset.
    form.setValue(QStringLiteral("accountType"), QStringLiteral("expense"));
    EXPECT_EQ(form.value(QStringLiteral("subType")), QString()) << "a new type empties the sub-type";
    form.setValue(QStringLiteral("subType"), QStringLiteral("operating_expense"));
    form.setValue(QStringLiteral("accountCode"), QStringLiteral("7810"));
    form.setValue(QStringLiteral("accountName"), QStringLiteral("Courier Charges"));
    clearToasts();
    form.save();
    ASSERT_TRUE(waitUntil([&] { return !form.saving(); }));
    EXPECT_EQ(lastToast(), QStringLiteral("Account created successfully!"));
    // m_time is a test clock: the return to the accounts list happens only once it is advanced by
    // kReturnDelayMs.
    EXPECT_TRUE(m_navigator.visits.isEmpty()) << "the screen waits before it returns";
    m_time.advance(AccountFormModel::kReturnDelayMs);
    EXPECT_EQ(m_navigator.visits, QStringList{QStringLiteral("/Finance/Accounts")});

    ChartOfAccountsModel chart(context());
    chart.load();
    ASSERT_TRUE(waitUntil([&] { return chart.state() == ChartOfAccountsModel::State::Ready; }));
    const QJsonObject created = byCode(chart, QStringLiteral("7810"));
    EXPECT_EQ(created.value(u"accountName").toString(), QStringLiteral("Courier Charges"));
    EXPECT_EQ(created.value(u"subType").toString(), QStringLiteral("operating_expense"));
    EXPECT_EQ(created.value(u"status").toString(), QStringLiteral("active"));
}

TEST_F(FinanceServiceTest, EditLoadsTheAccountUpdatesItAndShowsTheServiceRefusal)
{
    // A second account with code 7720 is created so that the edit below can collide with a code
    // already in use.
    const QString id = createAccount(QStringLiteral("7710"), QStringLiteral("Rent"), QStringLiteral("expense"));
    createAccount(QStringLiteral("7720"), QStringLiteral("Utilities"), QStringLiteral("expense"));
    AccountFormModel form(context(), id, m_time.schedule());
    EXPECT_EQ(form.title(), QStringLiteral("Edit Account"));
    EXPECT_EQ(form.saveText(), QStringLiteral("Update Account"));
    form.load();
    ASSERT_TRUE(waitUntil([&] { return !form.loading(); }));
    EXPECT_EQ(form.value(QStringLiteral("accountName")), QStringLiteral("Rent"));
    EXPECT_EQ(form.value(QStringLiteral("accountType")), QStringLiteral("expense"));
    EXPECT_FALSE(form.codeLocked());

    // The refused save shows the service's own message, which is non-empty and not the success
    // text; even after the delay, nothing navigates.
    form.setValue(QStringLiteral("accountCode"), QStringLiteral("7720"));
    form.save();
    ASSERT_TRUE(waitUntil([&] { return !form.saving(); }));
    EXPECT_NE(lastToast(), QStringLiteral("Account updated successfully!")) << "a code in use is refused";
    EXPECT_FALSE(lastToast().isEmpty());
    m_time.advance(AccountFormModel::kReturnDelayMs);
    EXPECT_TRUE(m_navigator.visits.isEmpty()) << "a refused save stays on the form";

    // Restores the account's own code before saving the real changes.
    form.setValue(QStringLiteral("accountCode"), QStringLiteral("7710"));
    form.setValue(QStringLiteral("accountName"), QStringLiteral("Office Rent"));
    form.setValue(QStringLiteral("status"), QStringLiteral("inactive"));
    form.save();
    ASSERT_TRUE(waitUntil([&] { return !form.saving(); }));
    EXPECT_EQ(lastToast(), QStringLiteral("Account updated successfully!"));
    const auto reply = call("GET", QStringLiteral("/api/accounts/") + id);
    // The account may come back under data or as the body itself; both are accepted.
    const QJsonObject saved = reply.data().isObject() ? reply.data().toObject() : reply.body;
    EXPECT_EQ(saved.value(u"accountName").toString(), QStringLiteral("Office Rent"));
    EXPECT_EQ(saved.value(u"status").toString(), QStringLiteral("inactive"));
}

TEST_F(FinanceServiceTest, SystemAccountsKeepTheirCodeAndCannotBeDeleted)
{
    ChartOfAccountsModel chart(context());
    loadChart(chart);
    // The first system asset account from the seeded chart.
    const QJsonObject system = firstOf(chart, QStringLiteral("asset"), true);
    ASSERT_FALSE(system.isEmpty());
    AccountFormModel form(context(), system.value(u"_id").toString(), m_time.schedule());
    form.load();
    ASSERT_TRUE(waitUntil([&] { return !form.loading(); }));
    EXPECT_TRUE(form.codeLocked());

    // The delete is refused: the success toast must not appear, and the account is still listed
    // afterwards.
    chart.deleteAccount(system.value(u"_id").toString());
    ASSERT_TRUE(waitUntil([&] { return !chart.deleting(system.value(u"_id").toString()); }));
    EXPECT_NE(lastToast(), QStringLiteral("Account deleted"));
    EXPECT_FALSE(byCode(chart, system.value(u"accountCode").toString()).isEmpty());
}

TEST_F(FinanceServiceTest, DeletingAnAccountReportsAndReloads)
{
    const QString id = createAccount(QStringLiteral("7790"), QStringLiteral("Sundry"), QStringLiteral("expense"));
    ChartOfAccountsModel chart(context());
    chart.load();
    ASSERT_TRUE(waitUntil([&] { return chart.state() == ChartOfAccountsModel::State::Ready; }));
    QString deleted;
    QObject::connect(&chart, &ChartOfAccountsModel::accountDeleted, [&](const QString &which) { deleted = which; });
    chart.deleteAccount(id);
    // deleting(id) is true as soon as the call is made; the wait then needs both the
    // accountDeleted signal and the reload to reach Ready.
    EXPECT_TRUE(chart.deleting(id));
    ASSERT_TRUE(waitUntil([&] { return !deleted.isEmpty() && chart.state() == ChartOfAccountsModel::State::Ready; }));
    EXPECT_EQ(deleted, id);
    EXPECT_EQ(lastToast(), QStringLiteral("Account deleted"));
    EXPECT_TRUE(byCode(chart, QStringLiteral("7790")).isEmpty());
}

TEST_F(FinanceServiceTest, PostedEntryListsWithItsLinesAndReachesTheLedger)
{
    ChartOfAccountsModel chart(context());
    loadChart(chart);
    const QJsonObject cash = firstOf(chart, QStringLiteral("asset"), true);
    const QJsonObject capital = firstOf(chart, QStringLiteral("equity"), true);
    ASSERT_FALSE(cash.isEmpty());
    ASSERT_FALSE(capital.isEmpty());

    JournalEntriesModel journal(context());
    journal.load();
    ASSERT_TRUE(waitUntil([&] { return !journal.loading(); }));
    EXPECT_TRUE(journal.entries().isEmpty());
    // 2500.50 is typed; both totals come back as 2500.5 and the ledger shows "AED 2,500.50".
    postEntry(journal, cash, capital, QStringLiteral("2500.50"));
    EXPECT_EQ(lastToast(), QStringLiteral("Journal entry posted"));
    ASSERT_EQ(journal.entries().size(), 1);
    const QJsonObject entry = journal.entries().first();
    EXPECT_EQ(entry.value(u"refType").toString(), QStringLiteral("manual"));
    EXPECT_EQ(entry.value(u"totalDebit").toDouble(), 2500.5);
    EXPECT_EQ(entry.value(u"totalCredit").toDouble(), 2500.5);
    EXPECT_EQ(entry.value(u"lines").toArray().size(), 2);
    EXPECT_FALSE(entry.value(u"entryNumber").toString().isEmpty());

    const QString id = entry.value(u"_id").toString();
    // Toggling an entry expands it; toggling the same id again collapses it.
    journal.toggle(id);
    EXPECT_EQ(journal.expanded(), id);
    journal.toggle(id);
    EXPECT_EQ(journal.expanded(), QString());

    // The ledger model is built from m_service, not from context().
    finance::AccountLedgerModel ledger(m_service);
    ledger.open(cash);
    ASSERT_TRUE(waitUntil([&] { return ledger.state() != finance::AccountLedgerModel::State::Loading; }));
    ASSERT_EQ(ledger.state(), finance::AccountLedgerModel::State::Ready);
    ASSERT_EQ(ledger.rows().size(), 1);
    EXPECT_EQ(ledger.rows().first().value(u"debit").toDouble(), 2500.5);
    EXPECT_EQ(ledger.balanceText(), QStringLiteral("AED 2,500.50"));

    // The period moves past the entry: nothing to list.
    journal.setPeriod(QStringLiteral("2001-01-01"), QStringLiteral("2001-01-31"));
    ASSERT_TRUE(waitUntil([&] { return !journal.loading(); }));
    EXPECT_TRUE(journal.entries().isEmpty());
}

// The account ids do not exist, so the service refuses the entry: posted never fires, a message is
// shown, and the draft keeps what was typed.
TEST_F(FinanceServiceTest, RefusedEntryShowsTheServiceMessageAndKeepsTheForm)
{
    JournalEntriesModel journal(context());
    finance::JournalDraft draft;
    draft.setAccount(0, {{"_id", "no-such-account"}, {"accountCode", "9999"}, {"accountName", "Nowhere"}});
    draft.setAccount(1, {{"_id", "no-such-account-2"}, {"accountCode", "9998"}, {"accountName", "Elsewhere"}});
    draft.setDebit(0, QStringLiteral("10"));
    draft.setCredit(1, QStringLiteral("10"));
    bool posted = false;
    QObject::connect(&journal, &JournalEntriesModel::posted, [&] { posted = true; });
    journal.post(draft);
    ASSERT_TRUE(waitUntil([&] { return !journal.posting(); }));
    EXPECT_FALSE(posted);
    EXPECT_NE(lastToast(), QStringLiteral("Journal entry posted"));
    EXPECT_FALSE(lastToast().isEmpty());
    EXPECT_EQ(draft.lines()[0].debit, QStringLiteral("10")) << "the form keeps what was typed";

    clearToasts();
    // 10 against 9.99 is refused before sending: posting() is false straight after post, and the
    // toast is the balance problem.
    draft.setCredit(1, QStringLiteral("9.99"));
    journal.post(draft);
    EXPECT_FALSE(journal.posting()) << "an unbalanced entry is never sent";
    EXPECT_EQ(lastToast(), QStringLiteral("Entry must balance — total debit must equal total credit"));
}

TEST_F(FinanceServiceTest, ListsReloadOnTheLedgersChangeMessages)
{
    ChartOfAccountsModel chart(context());
    loadChart(chart);
    JournalEntriesModel journal(context());
    journal.load();
    ASSERT_TRUE(waitUntil([&] { return !journal.loading(); }));
    // Both follow the ledger before anything changes.
    int connected = 0;
    // Both models subscribe, and nothing changes until both report a connection, so no change
    // message is missed.
    chart.subscribe();
    journal.subscribe();
    for (core::RealtimeSubscription *realtime : {chart.realtime(), journal.realtime()})
        QObject::connect(realtime, &core::RealtimeSubscription::connectedChanged, [&](bool up) { connected += up; });
    ASSERT_TRUE(waitUntil([&] { return connected == 2; }));

    // Created through the service directly; the chart must reload on the change message to list
    // the new account.
    createAccount(QStringLiteral("7830"), QStringLiteral("Bank Charges"), QStringLiteral("expense"));
    ASSERT_TRUE(waitUntil([&] { return !byCode(chart, QStringLiteral("7830")).isEmpty(); }));

    const QJsonObject cash = firstOf(chart, QStringLiteral("asset"), true);
    const QJsonObject charges = byCode(chart, QStringLiteral("7830"));
    // The entry is posted through the service, not the model, so the journal shows it only by
    // reloading on the change message.
    const auto reply =
        call("POST", QStringLiteral("/api/journal-entries/"),
             {{"date", core::today()},
              {"reference", ""},
              {"description", "Bank charges"},
              {"lines", QJsonArray{QJsonObject{{"accountId", charges.value(u"_id")}, {"debit", 12.5}, {"credit", 0}},
                                   QJsonObject{{"accountId", cash.value(u"_id")}, {"debit", 0}, {"credit", 12.5}}}}});
    ASSERT_TRUE(reply.ok()) << reply.errorText("post failed").toStdString();
    EXPECT_TRUE(waitUntil([&] { return journal.entries().size() == 1; })) << "the journal follows posted entries";
}

} // namespace
