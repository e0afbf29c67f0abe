// Not a test: renders the business screens of the real client with real data
// from a real service, in both palettes and at two widths, for review.
// Usage: e2e_business_gallery [output folder]
#include "app/ClientShell.h"
#include "core/service/ServiceClient.h"
#include "core/session/AuthStore.h"
#include "core/session/SecretStore.h"
#include "core/storage/KeyValueStore.h"
#include "shell/ShellApplication.h"
#include "shell/assets/AssetTable.h"
#include "shell/config/AppConfig.h"
#include "support/LiveService.h"

#include <QDir>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

using namespace tamarel;

namespace {

// One call, waited for.
core::ServiceReply call(core::ServiceClient &service, const QByteArray &method, const QString &path,
                        const QJsonObject &body = {},
                        core::ServiceClient::Scope scope = core::ServiceClient::Scope::Organization)
{
    QObject context;
    std::optional<core::ServiceReply> answer;
    auto done = [&answer](const core::ServiceReply &reply) { answer = reply; };
    if (method == "GET")
        service.get(path, &context, done, scope);
    else
        service.post(path, body, &context, done, scope);
    QTest::qWaitFor([&] { return answer.has_value(); }, 20000);
    if (!answer || !answer->ok())
        std::fprintf(stderr, "%s %s: %d %s\n", method.constData(), qPrintable(path), answer ? answer->status : 0,
                     answer ? qPrintable(answer->errorText(QStringLiteral("failed"))) : "no answer");
    return answer.value_or(core::ServiceReply{});
}

void seed(app::ClientShell &shell)
{
    core::ServiceClient &service = shell.service();
    const auto account = core::ServiceClient::Scope::Account;
    call(service, "POST", QStringLiteral("/api/auth/signup"),
         {{"userId", "amira"}, {"email", "amira@desertrose.ae"}, {"password", "Str0ng!pass"}}, account);
    const auto signIn =
        call(service, "POST", QStringLiteral("/api/auth/signin"),
             {{"userId", "amira"}, {"password", "Str0ng!pass"}, {"deviceId", "gallery-device-0001"}}, account);
    shell.auth().setAuth(signIn.body.value(u"token").toString(), signIn.data().toObject(),
                         signIn.body.value(u"organizations"));
    const auto org = call(service, "POST", QStringLiteral("/api/organizations"),
                          {{"name", "Desert Rose Trading LLC"}, {"trnNumber", "100234567800003"}}, account);
    shell.auth().setOrganizations(QJsonArray{org.data()});
    shell.auth().setActiveOrg(org.data().toObject());

    const char *customers[][3] = {{"Gulf Star Trading LLC", "accounts@gulfstar.ae", "100112223300003"},
                                  {"Al Noor Interiors", "finance@alnoor.ae", "100445556600003"},
                                  {"Blue Dune Logistics FZE", "ap@bluedune.ae", ""},
                                  {"Palm Crest Hospitality", "pay@palmcrest.ae", "100778889900003"}};
    QString firstCustomer;
    for (const auto &c : customers) {
        const auto reply = call(service, "POST", QStringLiteral("/api/customers/addcustomers"),
                                {{"customerDisplayName", c[0]},
                                 {"companyName", c[0]},
                                 {"customerEmail", c[1]},
                                 {"customerPhone", "+971 4 555 0100"},
                                 {"trnNumber", c[2]},
                                 {"customerType", "business"},
                                 {"status", "active"}});
        if (firstCustomer.isEmpty())
            firstCustomer = reply.data().toObject().value(u"_id").toString();
    }
    const char *items[][3] = {{"Office Chair Ergo", "CH-100", "450"},
                              {"Standing Desk 160", "DK-160", "1850"},
                              {"Cable Tray 2m", "CT-200", "35.5"}};
    for (const auto &i : items)
        call(service, "POST", QStringLiteral("/api/stocks/additem"),
             {{"name", i[0]},
              {"sku", i[1]},
              {"selling_price", QString::fromLatin1(i[2]).toDouble()},
              {"quantity", 40},
              {"unit", "pcs"}});
    for (int n = 0; n < 3; ++n)
        call(service, "POST", QStringLiteral("/api/invoices"),
             {{"customerId", firstCustomer},
              {"status", n == 0 ? "draft" : "unpaid"},
              {"issueDate", "2025-03-05"},
              {"dueDate", "2025-04-04"},
              {"currency", "AED"},
              {"lineItems", QJsonArray{QJsonObject{{"desc", "Office Chair Ergo"},
                                                   {"qty", 4 + n},
                                                   {"unitPrice", 450},
                                                   {"discount", 0},
                                                   {"discountType", "fixed"},
                                                   {"taxRate", 5}},
                                       QJsonObject{{"desc", "Installation"},
                                                   {"qty", 1},
                                                   {"unitPrice", 200},
                                                   {"discount", 10},
                                                   {"discountType", "percentage"},
                                                   {"taxRate", 0}}}}});
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    shell::ShellApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots-business");
    QDir().mkpath(folder);

    LiveService live(false);
    shell::AppConfig config = shell::AppConfig::builtIn();
    config.serviceUrl = live.url().toString();
    QTemporaryDir home;
    core::FileStore persistent(home.filePath(QStringLiteral("storage.json")));
    core::MemorySecretStore secrets;
    app::ClientShell shell(config, persistent, secrets, home.filePath(QStringLiteral("service")));
    shell.window().show();
    shell.start();
    QTest::qWait(500);
    seed(shell);

    const QList<std::pair<QString, QString>> screens = {
        {QStringLiteral("customers"), QStringLiteral("/Sales/Customers")},
        {QStringLiteral("customer-form"), QStringLiteral("/Sales/Customers/Newcustomers")},
        {QStringLiteral("items"), QStringLiteral("/Items/Items")},
        {QStringLiteral("item-form"), QStringLiteral("/Items/Items/New")},
        {QStringLiteral("invoices"), QStringLiteral("/Sales/Invoices")},
        {QStringLiteral("invoice-editor"), QStringLiteral("/Sales/Createinvoices")},
    };
    for (const QString palette : {QStringLiteral("dark"), QStringLiteral("light")}) {
        app.setStyleSheet(
            QString::fromUtf8(assets::AssetTable::embedded().read(QStringLiteral("/styles/%1.qss").arg(palette)).data));
        for (const int width : {1280, 700}) {
            shell.window().resize(width, 800);
            for (const auto &[name, path] : screens) {
                shell.window().freshLoad(path);
                QTest::qWait(1500);
                const QString file =
                    QDir(folder).filePath(QStringLiteral("%1-%2-%3.png").arg(palette, name).arg(width));
                shell.window().grab().save(file);
                std::printf("%s\n", qPrintable(file));
            }
        }
    }
    return 0;
}
