// Not a test: renders the finance screens and statements of the real client
// with real data from a real service, in both palettes, at 1280 × 800 and
// 800 × 600, for review. Usage: client_finance_gallery [output folder]
#include "app/ClientShell.h"
#include "core/date/Dates.h"
#include "core/service/ServiceClient.h"
#include "core/session/AuthStore.h"
#include "core/session/SecretStore.h"
#include "core/storage/KeyValueStore.h"
#include "finance/accounts/AccountDialogs.h"
#include "finance/accounts/ChartOfAccountsScreen.h"
#include "finance/journal/JournalDraft.h"
#include "finance/journal/JournalEntriesModel.h"
#include "finance/journal/JournalEntriesScreen.h"
#include "finance/journal/JournalEntryDialog.h"
#include "kit/table/DataTable.h"
#include "shell/ShellApplication.h"
#include "shell/assets/AssetTable.h"
#include "shell/config/AppConfig.h"
#include "support/GallerySession.h"
#include "support/LiveService.h"

#include <QDir>
#include <QJsonArray>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

using namespace tamarel;

namespace {

// Sends one request and blocks on the event loop for up to 20 seconds until its callback fires.
// Only "GET" selects get; any other method string goes to post with the body. When there is no
// answer, or the reply is not ok, it prints the method, path, status (0 with no answer) and error
// text to stderr but carries on. With no answer it returns a default ServiceReply, so callers read
// empty data instead of stopping.
core::ServiceReply call(core::ServiceClient &service, const QByteArray &method, const QString &path,
                        const QJsonObject &body = {},
                        core::ServiceClient::Scope scope = core::ServiceClient::Scope::Organization)
{
    // Passed as the request's context object; it lives only until call returns.
    QObject context;
    std::optional<core::ServiceReply> answer;
    auto done = [&answer](const core::ServiceReply &reply) { answer = reply; };
    if (method == "GET")
        service.get(path, &context, done, scope);
    else
        service.post(path, body, &context, done, scope);
    if (!QTest::qWaitFor([&] { return answer.has_value(); }, 20000) || !answer->ok())
        std::fprintf(stderr, "%s %s: %d %s\n", method.constData(), qPrintable(path), answer ? answer->status : 0,
                     answer ? qPrintable(answer->errorText(QStringLiteral("failed"))) : "no answer");
    return answer.value_or(core::ServiceReply{});
}

// A signed-in owner of a trading company with a seeded chart and a month of entries.
QList<QJsonObject> seed(app::ClientShell &shell)
{
    core::ServiceClient &service = shell.service();
    const auto account = core::ServiceClient::Scope::Account;
    // Sign-up and sign-in use the Account scope because no organization exists yet. The calls
    // after setActiveOrg use the default Organization scope.
    call(service, "POST", QStringLiteral("/api/auth/signup"),
         {{"userId", "amira"}, {"email", "amira@desertrose.ae"}, {"password", "Str0ng!pass"}}, account);
    const auto signIn =
        call(service, "POST", QStringLiteral("/api/auth/signin"),
             {{"userId", "amira"}, {"password", "Str0ng!pass"}, {"deviceId", "gallery-device-0002"}}, account);
    // Gives the sign-in reply's token, user data and organization list to the shell's auth store
    // before the organization is created.
    shell.auth().setAuth(signIn.body.value(u"token").toString(), signIn.data().toObject(),
                         signIn.body.value(u"organizations"));
    const auto org = call(service, "POST", QStringLiteral("/api/organizations"),
                          {{"name", "Desert Rose Trading LLC"}, {"trnNumber", "100234567800003"}}, account);
    // The new organization replaces the stored list and becomes the active one, ahead of the
    // organization-scoped calls below.
    shell.auth().setOrganizations(QJsonArray{org.data()});
    shell.auth().setActiveOrg(org.data().toObject());
    // Seeds the default chart, then adds a bank account with code 1015 and sub-type cash_bank.
    call(service, "POST", QStringLiteral("/api/accounts/seed"));
    call(service, "POST", QStringLiteral("/api/accounts/"),
         {{"accountCode", "1015"},
          {"accountName", "Emirates NBD Current"},
          {"accountType", "asset"},
          {"subType", "cash_bank"},
          {"description", "Operating account, Business Bay branch"},
          {"status", "active"}});
    QList<QJsonObject> accounts;
    // One page of up to 500 accounts. The same list is returned so main can pick accounts from it
    // by index.
    for (const QJsonValue &value : call(service, "GET", QStringLiteral("/api/accounts/?limit=500"))
                                       .data()
                                       .toObject()
                                       .value(u"accounts")
                                       .toArray())
        accounts.append(value.toObject());
    // Returns the first account of the given type, and also of the given sub-type when one is
    // passed; an empty sub-type matches any. With no match it returns an empty object.
    auto find = [&](const QString &type, const QString &subType) {
        for (const QJsonObject &a : accounts) {
            if (a.value(u"accountType").toString() == type &&
                (subType.isEmpty() || a.value(u"subType").toString() == subType))
                return a;
        }
        return QJsonObject{};
    };
    // This is the first cash_bank account in the listed order, which need not be the 1015 account
    // added above.
    const QJsonObject cash = find(QStringLiteral("asset"), QStringLiteral("cash_bank"));
    const QJsonObject equity = find(QStringLiteral("equity"), {});
    const QJsonObject income = find(QStringLiteral("income"), {});
    const QJsonObject expense = find(QStringLiteral("expense"), QStringLiteral("operating_expense"));
    const QJsonObject fixed = find(QStringLiteral("asset"), QStringLiteral("fixed_asset"));
    const QDate today = QDate::currentDate();
    // Entries are dated by day offsets from the first of the current month.
    const QDate first(today.year(), today.month(), 1);
    auto line = [](const QJsonObject &a, double debit, double credit) {
        return QJsonObject{{"accountId", a.value(u"_id")},
                           {"accountCode", a.value(u"accountCode")},
                           {"accountName", a.value(u"accountName")},
                           {"debit", debit},
                           {"credit", credit},
                           {"description", ""}};
    };
    struct Entry {
        int day;
        const char *reference;
        const char *description;
        QJsonObject debit;
        QJsonObject credit;
        double amount;
    };
    // Each entry becomes two lines of the same amount, debit on one account and credit on the
    // other, so every posted entry balances. The fit-out falls back to the expense account when no
    // fixed-asset account was found.
    const Entry entries[] = {
        {0, "CAP-001", "Owner's capital introduced", cash, equity, 150000},
        {1, "", "Shop fit-out, Al Quoz unit", fixed.isEmpty() ? expense : fixed, cash, 42500},
        {2, "CS-0142", "Cash sales, week 1", cash, income, 18350.75},
        {3, "RENT-DEC", "Warehouse rent", expense, cash, 9000},
        {4, "CS-0143", "Cash sales, week 2", cash, income, 21120.4},
    };
    for (const Entry &e : entries)
        call(service, "POST", QStringLiteral("/api/journal-entries/"),
             {{"date", core::isoDate(std::min(first.addDays(e.day), today))},
              {"reference", e.reference},
              {"description", e.description},
              {"lines", QJsonArray{line(e.debit, e.amount, 0), line(e.credit, 0, e.amount)}}});
    return accounts;
}

} // namespace

int main(int argc, char **argv)
{
    // Set before the application object is built, since Qt chooses its platform plugin then;
    // offscreen renders without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    shell::ShellApplication app(argc, argv);
    // /tmp/shots-finance is passed as the default folder.
    const QString folder = gallery::outputFolder(argc, argv, "/tmp/shots-finance");
    gallery::SignedOutClient client;
    app::ClientShell &shell = client.shell();
    // Seeding runs once, before the loops, so every palette and size shows the same data.
    const QList<QJsonObject> accounts = seed(shell);

    // Pairs of shot name and route; each route is freshly loaded and shot at every palette and
    // size.
    const std::pair<const char *, const char *> screens[] = {
        {"accounts", "/Finance/Accounts"},       {"account-form", "/Finance/Accounts/New"},
        {"journal", "/Finance/JournalEntries"},  {"trial-balance", "/Reports/trial-balance"},
        {"profit-loss", "/Reports/profit-loss"}, {"balance-sheet", "/Reports/balance-sheet"},
        {"cash-flow", "/Reports/cash-flow"},
    };
    for (const QString &palette : gallery::palettes()) {
        gallery::applyPalette(app, palette);
        for (const QSize &size : gallery::windowSizes()) {
            shell.window().resize(size);
            // The suffix is built from both palette and size, so shots of the same screen get
            // distinct names.
            const QString suffix = gallery::shotSuffix(palette, size);
            for (const auto &[name, path] : screens) {
                shell.window().freshLoad(QString::fromLatin1(path));
                // A fixed 1200 ms pause gives the screen's requests time to finish before the
                // shot.
                QTest::qWait(1200);
                gallery::shoot(shell.window(), folder, QString::fromLatin1(name) + suffix);
            }
            // Opens the edit form of the first account in seed's list.
            shell.window().freshLoad(
                QStringLiteral("/Finance/Accounts/%1/edit").arg(accounts.first().value(u"_id").toString()));
            QTest::qWait(1200);
            gallery::shoot(shell.window(), folder, QStringLiteral("account-edit") + suffix);

            shell.window().freshLoad(QStringLiteral("/Finance/JournalEntries"));
            QTest::qWait(1200);
            if (auto *journal = shell.window().findChild<finance::JournalEntriesScreen *>()) {
                // Expands the first listed entry, when there is one, so the expanded shot shows
                // its lines.
                if (!journal->model()->entries().isEmpty())
                    journal->model()->toggle(journal->model()->entries().first().value(u"_id").toString());
                gallery::shoot(shell.window(), folder, QStringLiteral("journal-expanded") + suffix);
                finance::JournalEntryDialog *dialog = journal->entryDialog();
                dialog->open();
                finance::JournalDraft *draft = journal->draft();
                draft->setReference(QStringLiteral("ADJ-07"));
                draft->setDescription(QStringLiteral("Reclassify courier charges"));
                // QList::value returns an empty object when the index is past the end, so a
                // shorter account list leaves those lines without an account.
                draft->setAccount(0, accounts.value(20));
                draft->setAccount(1, accounts.value(2));
                draft->setDebit(0, QStringLiteral("350"));
                // 350 debit against 349.99 credit leaves the draft out by 0.01 for the first
                // dialog shot.
                draft->setCredit(1, QStringLiteral("349.99"));
                gallery::shoot(shell.window(), folder, QStringLiteral("journal-dialog-out") + suffix);
                // Matching the credit balances the draft, and addLine adds an empty third line for
                // the balanced shot.
                draft->setCredit(1, QStringLiteral("350"));
                draft->addLine();
                gallery::shoot(shell.window(), folder, QStringLiteral("journal-dialog-balanced") + suffix);
            }
            shell.window().freshLoad(QStringLiteral("/Finance/Accounts"));
            QTest::qWait(1200);
            if (auto *chart = shell.window().findChild<finance::ChartOfAccountsScreen *>()) {
                auto *table = chart->findChild<kit::DataTable *>();
                // Emits the table's click for row 0, column 1 to open the first account's details.
                // This is skipped when there is no table or it has no rows.
                if (table && table->model()->rowCount() > 0)
                    Q_EMIT table->rowClicked(0, 1);
                gallery::shoot(shell.window(), folder, QStringLiteral("account-details") + suffix);
                for (QPushButton *button : chart->window()->findChildren<QPushButton *>()) {
                    // The ledger button is matched by its accessible name, leading space included,
                    // and must be visible; only the first match is clicked.
                    if (button->accessibleName() == QStringLiteral(" Ledger") && button->isVisible()) {
                        button->click();
                        break;
                    }
                }
                QTest::qWait(800);
                gallery::shoot(shell.window(), folder, QStringLiteral("account-ledger") + suffix);
            }
            // The Accounts screen is reloaded before the seed dialog is looked for, rather than
            // reusing the screen left by the ledger step.
            shell.window().freshLoad(QStringLiteral("/Finance/Accounts"));
            QTest::qWait(1200);
            for (QPushButton *button : shell.window().findChildren<QPushButton *>()) {
                // If no visible button has this name, the shot shows the plain Accounts screen.
                if (button->accessibleName() == QStringLiteral("Seed Defaults") && button->isVisible()) {
                    button->click();
                    break;
                }
            }
            gallery::shoot(shell.window(), folder, QStringLiteral("seed-dialog") + suffix);
        }
    }
    // Returns 0 even when requests failed; failures only show on stderr.
    return 0;
}
