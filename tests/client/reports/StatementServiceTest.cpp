// The four statements against a live service with one posted entry.
#include "OrganizationFixture.h"

#include "core/date/Dates.h"
#include "reports/statements/StatementModel.h"
#include "reports/statements/StatementRules.h"

#include <QJsonArray>

using namespace tamarel;
using reports::StatementKind;
using reports::StatementModel;

namespace {

// The fields are the service path, whether the statement is as of one date (true only for the
// balance sheet), the file stem for exports, and the loading text.
const StatementKind kTrialBalance{"/api/accounts/trial-balance", false, "trial-balance", "Loading trial balance…"};
const StatementKind kProfitLoss{"/api/reports/profit-loss", false, "profit-loss", "Loading profit & loss…"};
const StatementKind kBalanceSheet{"/api/reports/balance-sheet", true, "balance-sheet", "Loading balance sheet…"};
const StatementKind kCashFlow{"/api/reports/cash-flow", false, "cash-flow", "Loading cash flow…"};

class StatementServiceTest : public OrganizationTest {
protected:
    // Seeds the chart of accounts, takes the first bank account and the first income account, and
    // posts one balanced 1500 sale dated today. Every test starts from this one entry.
    void SetUp() override
    {
        OrganizationTest::SetUp();
        ASSERT_TRUE(call("POST", QStringLiteral("/api/accounts/seed")).ok());
        QJsonObject cash;
        QJsonObject income;
        for (const QJsonValue &value :
             call("GET", QStringLiteral("/api/accounts/?limit=500")).data().toObject().value(u"accounts").toArray()) {
            const QJsonObject account = value.toObject();
            // The isEmpty checks keep only the first matching account of each kind.
            if (cash.isEmpty() && account.value(u"isBankAccount").toBool())
                cash = account;
            if (income.isEmpty() && account.value(u"accountType").toString() == u"income")
                income = account;
        }
        ASSERT_FALSE(cash.isEmpty());
        ASSERT_FALSE(income.isEmpty());
        auto line = [](const QJsonObject &account, double debit, double credit) {
            return QJsonObject{{"accountId", account.value(u"_id")},
                               {"accountCode", account.value(u"accountCode")},
                               {"accountName", account.value(u"accountName")},
                               {"debit", debit},
                               {"credit", credit},
                               {"description", ""}};
        };
        const auto reply = call("POST", QStringLiteral("/api/journal-entries/"),
                                {{"date", core::today()},
                                 {"reference", "CS-1"},
                                 {"description", "Cash sale"},
                                 {"lines", QJsonArray{line(cash, 1500, 0), line(income, 0, 1500)}}});
        ASSERT_TRUE(reply.ok()) << reply.errorText("post failed").toStdString();
    }

    void loaded(StatementModel &model)
    {
        // Loading finishes later, so the helper waits until the state leaves Loading. A failed
        // ASSERT here ends only the helper, so callers check the state again themselves.
        model.load();
        ASSERT_TRUE(waitUntil([&] { return model.state() != StatementModel::State::Loading; }));
    }
};

TEST_F(StatementServiceTest, TrialBalanceOfThePeriodBalancesAndGroupsTheEntry)
{
    StatementModel model(m_service, kTrialBalance);
    loaded(model);
    ASSERT_EQ(model.state(), StatementModel::State::Ready);
    EXPECT_TRUE(reports::trialBalanceLine(model.data(), QStringLiteral("AED")).balanced);
    EXPECT_EQ(model.data().value(u"grandDebit").toDouble(), 1500.0);
    const auto groups = reports::groupTrialBalance(model.data());
    // The test expects only the two account types touched by the sale.
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].type, QStringLiteral("asset"));
    EXPECT_EQ(groups[1].type, QStringLiteral("income"));

    // A date change fetches at once: an earlier period has no rows.
    model.setDates(QStringLiteral("2001-01-01"), QStringLiteral("2001-01-31"));
    // A date change starts the fetch right away, so the state is Loading straight after the call.
    EXPECT_EQ(model.state(), StatementModel::State::Loading);
    ASSERT_TRUE(waitUntil([&] { return model.state() != StatementModel::State::Loading; }));
    EXPECT_TRUE(model.data().value(u"rows").toArray().isEmpty());
}

TEST_F(StatementServiceTest, ProfitLossBalanceSheetAndCashFlowCarryTheSale)
{
    StatementModel profitLoss(m_service, kProfitLoss);
    loaded(profitLoss);
    ASSERT_EQ(profitLoss.state(), StatementModel::State::Ready);
    EXPECT_EQ(profitLoss.data().value(u"netProfit").toDouble(), 1500.0);
    EXPECT_EQ(profitLoss.data().value(u"income").toObject().value(u"total").toDouble(), 1500.0);

    StatementModel balanceSheet(m_service, kBalanceSheet);
    loaded(balanceSheet);
    ASSERT_EQ(balanceSheet.state(), StatementModel::State::Ready);
    EXPECT_TRUE(balanceSheet.data().value(u"balanced").toBool());
    EXPECT_EQ(balanceSheet.data().value(u"totalAssets").toDouble(), 1500.0);

    StatementModel cashFlow(m_service, kCashFlow);
    loaded(cashFlow);
    ASSERT_EQ(cashFlow.state(), StatementModel::State::Ready);
    EXPECT_EQ(cashFlow.data().value(u"netChange").toDouble(), 1500.0);
    // Closing cash must equal opening cash plus the 1500 sale, whatever the opening balance is.
    EXPECT_EQ(cashFlow.data().value(u"closing").toDouble(), cashFlow.data().value(u"opening").toDouble() + 1500.0);
}

TEST_F(StatementServiceTest, ExportFetchesTheSameStatementAsCsv)
{
    for (const StatementKind &kind : {kTrialBalance, kProfitLoss, kBalanceSheet, kCashFlow}) {
        StatementModel model(m_service, kind);
        QByteArray csv;
        QString name;
        // The callback receives the CSV bytes and a suggested file name.
        model.exportCsv([&](const QByteArray &bytes, const QString &fileName) {
            csv = bytes;
            name = fileName;
        });
        // exporting() turns false once the export call has finished.
        ASSERT_TRUE(waitUntil([&] { return !model.exporting(); })) << kind.fileStem.toStdString();
        EXPECT_TRUE(csv.contains("1500")) << kind.fileStem.toStdString() << ": " << csv.left(200).toStdString();
        EXPECT_TRUE(name.startsWith(kind.fileStem + u'_') && name.endsWith(QStringLiteral(".csv")))
            << name.toStdString();
        // Period statements put their start date in the file name, and the as-of balance sheet
        // does not.
        EXPECT_EQ(name.contains(model.start()), !kind.asOf);
    }
}

TEST_F(StatementServiceTest, AFailedFetchShowsTheEmptyState)
{
    // An unknown path makes the fetch fail.
    StatementModel model(m_service, {"/api/reports/no-such-statement", false, "x", "Loading…"});
    loaded(model);
    EXPECT_EQ(model.state(), StatementModel::State::Empty);
    EXPECT_TRUE(model.data().isEmpty());
    // A failed fetch leaves the empty state and raises no notice.
    EXPECT_TRUE(toasts().isEmpty()) << "no error notification";
}

} // namespace
