// Not a test: renders the approvals screen, its dialogs and the settings'
// Approvals tab of the real client with real data from a real service, in both
// palettes, at 1280 × 800 and 800 × 600, for review.
// Usage: client_approvals_gallery [output folder]
#include "app/ClientShell.h"
#include "approvals/ApprovalDecisionDialog.h"
#include "approvals/ApprovalsModel.h"
#include "approvals/ApprovalsScreen.h"
#include "core/service/ServiceClient.h"
#include "core/session/AuthStore.h"
#include "core/session/SecretStore.h"
#include "core/storage/KeyValueStore.h"
#include "shell/ShellApplication.h"
#include "shell/assets/AssetTable.h"
#include "shell/config/AppConfig.h"
#include "support/GallerySession.h"
#include "support/LiveService.h"

#include <QDir>
#include <QJsonArray>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace tamarel;

namespace {

// Sign-up, sign-in and organization administration use the account scope. Invoices and customers
// later go through call's default organization scope.
constexpr auto kAccount = core::ServiceClient::Scope::Account;

// Sends a PATCH, or a POST for any other method, then spins the event loop up to 20 seconds for
// the callback. Failures and timeouts are only printed to stderr, and a timeout yields a
// default-constructed reply, so seeding carries on with empty data.
core::ServiceReply call(core::ServiceClient &service, const QByteArray &method, const QString &path,
                        const QJsonObject &body = {},
                        core::ServiceClient::Scope scope = core::ServiceClient::Scope::Organization)
{
    QObject context;
    std::optional<core::ServiceReply> answer;
    auto done = [&answer](const core::ServiceReply &reply) { answer = reply; };
    if (method == "PATCH")
        service.patch(path, body, &context, done, scope);
    else
        service.post(path, body, &context, done, scope);
    // The answer is dereferenced only when present. On a timeout the line prints status 0 and "no
    // answer".
    if (!QTest::qWaitFor([&] { return answer.has_value(); }, 20000) || !answer->ok())
        std::fprintf(stderr, "%s %s: %d %s\n", method.constData(), qPrintable(path), answer ? answer->status : 0,
                     answer ? qPrintable(answer->errorText(QStringLiteral("failed"))) : "no answer");
    return answer.value_or(core::ServiceReply{});
}

// Signs in with the shared seeding password and a per-user device id, then installs the reply's
// token, user and organizations in the shell's auth store. `org` is made active only when it is
// non-empty.
void signInAs(app::ClientShell &shell, const QString &userId, const QJsonObject &org)
{
    const auto reply =
        call(shell.service(), "POST", QStringLiteral("/api/auth/signin"),
             {{"userId", userId}, {"password", "Str0ng!pass"}, {"deviceId", "gallery-device-" + userId}}, kAccount);
    // The user comes from the reply's data, while the token and organizations are read from the
    // top level of the body.
    shell.auth().setAuth(reply.body.value(u"token").toString(), reply.data().toObject(),
                         reply.body.value(u"organizations"));
    if (!org.isEmpty())
        shell.auth().setActiveOrg(org);
}

// Amira owns the company; Omar sells and asks; two of his invoices wait, one was rejected.
QJsonObject seed(app::ClientShell &shell)
{
    core::ServiceClient &service = shell.service();
    // Both accounts are created before anyone signs in. A failed sign-up is only logged by call.
    for (const char *user : {"amira", "omar"})
        call(service, "POST", QStringLiteral("/api/auth/signup"),
             {{"userId", user}, {"email", QString::fromLatin1(user) + "@desertrose.ae"}, {"password", "Str0ng!pass"}},
             kAccount);
    // The owner creates the organization, and its returned record becomes the store's only
    // organization and the active one before its settings are patched.
    signInAs(shell, QStringLiteral("amira"), {});
    QJsonObject org =
        call(service, "POST", QStringLiteral("/api/organizations"), {{"name", "Desert Rose Trading LLC"}}, kAccount)
            .data()
            .toObject();
    shell.auth().setOrganizations(QJsonArray{org});
    shell.auth().setActiveOrg(org);
    const QString base = QStringLiteral("/api/organizations/") + org.value(u"_id").toString();
    // Adds the two custom roles, then lets sales_rep view and add invoices and customers, so the
    // seller can create the records that end up held.
    call(service, "PATCH", base + "/roles", {{"roles", QJsonArray{"sales_rep", "director"}}}, kAccount);
    call(
        service, "PATCH", base + "/role-permissions",
        {{"rolePermissions",
          QJsonObject{{"sales_rep", QJsonObject{{"modules", QJsonObject{{"invoices", QJsonArray{"view", "add"}},
                                                                        {"customers", QJsonArray{"view", "add"}}}}}}}}},
        kAccount);
    // Two approval steps: one director approval, then a quorum needing one approval from either
    // owner or admin.
    const QJsonObject director{{"id", "s1a2b3c"}, {"mode", "single"}, {"roles", QJsonArray{"director"}}, {"n", 1}};
    const QJsonObject group{{"id", "s4d5e6f"}, {"mode", "quorum"}, {"roles", QJsonArray{"owner", "admin"}}, {"n", 1}};
    // Invoices are held when their amount is over 50000, passing both steps in order. Customer
    // approvals are switched on with no steps of their own.
    call(service, "PATCH", base + "/approval-policies",
         {{"approvalPolicies",
           QJsonObject{{"invoices", QJsonObject{{"enabled", true},
                                                {"trigger", QJsonObject{{"mode", "conditions"},
                                                                        {"match", "all"},
                                                                        {"conditions",
                                                                         QJsonArray{QJsonObject{{"id", "c9x8y7z"},
                                                                                                {"field", "amount"},
                                                                                                {"op", "gt"},
                                                                                                {"value", "50000"}}}}}},
                                                {"steps", QJsonArray{director, group}}}},
                       {"customers", QJsonObject{{"enabled", true}, {"steps", QJsonArray{}}}}}}},
         kAccount);
    // The invitation token the seller redeems later. It is empty if the invite failed.
    const QString token =
        call(service, "POST", base + "/invite", {{"userId", "omar@desertrose.ae"}, {"role", "sales_rep"}}, kAccount)
            .data()
            .toObject()
            .value(u"token")
            .toString();

    // Switches to the seller account. Its active organization is set by hand, as a copy of the
    // owner's record carrying the sales_rep role.
    signInAs(shell, QStringLiteral("omar"), {});
    call(service, "POST", QStringLiteral("/api/invitations/accept"), {{"token", token}}, kAccount);
    QJsonObject asSeller = org;
    asSeller.insert(QStringLiteral("role"), QStringLiteral("sales_rep"));
    shell.auth().setActiveOrg(asSeller);
    // With quantity 2 and 5% tax, the totals come to 2 × 24500 × 1.05 = 51450, 128625 and 184800.
    const std::tuple<const char *, const char *, const char *> invoices[] = {
        {"Al Quoz Cold Stores", "Chiller units, 3 × 40 ft", "24500"},
        {"Jebel Ali Marine", "Generator overhaul", "61250"},
        {"Sharjah Build Co.", "Scaffolding hire, Q1", "88000"},
    };
    for (const auto &[customer, desc, price] : invoices)
        call(service, "POST", QStringLiteral("/api/invoices"),
             {{"billTo", QJsonObject{{"name", customer}}},
              {"status", "unpaid"},
              {"lineItems",
               QJsonArray{QJsonObject{{"desc", desc}, {"qty", "2"}, {"unitPrice", price}, {"taxRate", 5}}}}});
    call(service, "POST", QStringLiteral("/api/customers/addcustomers"),
         {{"customerDisplayName", "Palm Hospitality Group"}, {"customerEmail", "accounts@palmhg.ae"}});

    // Ends signed in as the owner with the organization active, so every screen is shot from the
    // approver's side.
    signInAs(shell, QStringLiteral("amira"), org);
    return org;
}

} // namespace

int main(int argc, char **argv)
{
    // Set before the application object is built, so windows render without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    shell::ShellApplication app(argc, argv);
    const QString folder = gallery::outputFolder(argc, argv, "/tmp/shots-approvals");
    gallery::SignedOutClient client;
    app::ClientShell &shell = client.shell();
    // Seeding runs through the shell's own service client, so the shots show what that client
    // stored.
    const QJsonObject org = seed(shell);
    QTest::qWait(6000); // the seeding's toasts fade

    // Every shot is repeated for each palette and window size. The suffix keeps the file names
    // apart.
    for (const QString &palette : gallery::palettes()) {
        gallery::applyPalette(app, palette);
        for (const QSize &size : gallery::windowSizes()) {
            shell.window().resize(size);
            const QString suffix = gallery::shotSuffix(palette, size);
            shell.window().freshLoad(QStringLiteral("/Approvals"));
            QTest::qWait(1200);
            gallery::shoot(shell.window(), folder, QStringLiteral("approvals") + suffix);
            // The details shot is taken only when the screen exists and its list holds a request.
            // Passing the first request's id in the route opens that request.
            if (auto *screen = shell.window().findChild<approvals::ApprovalsScreen *>()) {
                const auto requests = screen->model()->requests();
                if (!requests.isEmpty()) {
                    shell.window().freshLoad(QStringLiteral("/Approvals?id=") +
                                             requests.first().value(u"_id").toString());
                    QTest::qWait(1200);
                    gallery::shoot(shell.window(), folder, QStringLiteral("approval-details") + suffix);
                }
            }
            // Reloads the plain list before opening the decision dialog. openFor with false opens
            // the reject form, as the service test's rejection shows.
            shell.window().freshLoad(QStringLiteral("/Approvals"));
            QTest::qWait(1200);
            if (auto *screen = shell.window().findChild<approvals::ApprovalsScreen *>()) {
                if (!screen->model()->requests().isEmpty())
                    screen->decision()->openFor(screen->model()->requests().first(), false);
                gallery::shoot(shell.window(), folder, QStringLiteral("approval-reject") + suffix);
            }
            // The settings shot selects the third tab, the one the shot's name calls the approvals
            // tab. If no tab bar is found, whatever tab is current is shot.
            shell.window().freshLoad(QStringLiteral("/organizations/%1/settings").arg(org.value(u"_id").toString()));
            QTest::qWait(1500);
            if (auto *tabs = shell.window().findChild<QTabBar *>())
                tabs->setCurrentIndex(2);
            gallery::shoot(shell.window(), folder, QStringLiteral("settings-approvals") + suffix);
            // Clicks the first visible button whose accessible name starts with "Invoices", to
            // open that policy for the last shot. If none matches, the shot shows the tab
            // unchanged.
            for (QPushButton *button : shell.window().findChildren<QPushButton *>()) {
                if (button->accessibleName().startsWith(QStringLiteral("Invoices")) && button->isVisible()) {
                    button->click();
                    break;
                }
            }
            gallery::shoot(shell.window(), folder, QStringLiteral("settings-approvals-invoices") + suffix);
        }
    }
    return 0;
}
