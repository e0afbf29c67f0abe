// Not a test: renders the business screens of the real client with real data
// from a real service, in both palettes and at two widths, for review.
// Usage: e2e_business_gallery [output folder]
#include "app/ClientShell.h"
#include "core/service/ServiceClient.h"
#include "core/session/AuthStore.h"
#include "core/session/SecretStore.h"
#include "core/storage/KeyValueStore.h"
#include "sales/customers/CustomerDocuments.h"
#include "sales/customers/CustomerListModel.h"
#include "sales/customers/CustomerWorkspace.h"
#include "sales/customers/CustomerWorkspaceModel.h"
#include "sales/customers/CustomersScreen.h"
#include "shell/ShellApplication.h"
#include "shell/assets/AssetTable.h"
#include "shell/config/AppConfig.h"
#include "support/LiveService.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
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
    // Local object handed to the service as the callback's context; it lives until this function
    // returns, which is after the wait below.
    QObject context;
    std::optional<core::ServiceReply> answer;
    // The callback only stores the reply; the wait below polls for it while spinning the event
    // loop.
    auto done = [&answer](const core::ServiceReply &reply) { answer = reply; };
    // Any method other than GET or PATCH is sent as a POST.
    if (method == "GET")
        service.get(path, &context, done, scope);
    else if (method == "PATCH")
        service.patch(path, body, &context, done, scope);
    else
        service.post(path, body, &context, done, scope);
    // Waits up to 20 s. On a timeout or a reply that is not ok, one line goes to stderr and the
    // run carries on; with no reply the status prints as 0 and the text as "no answer".
    if (!QTest::qWaitFor([&] { return answer.has_value(); }, 20000) || !answer->ok())
        std::fprintf(stderr, "%s %s: %d %s\n", method.constData(), qPrintable(path), answer ? answer->status : 0,
                     answer ? qPrintable(answer->errorText(QStringLiteral("failed"))) : "no answer");
    // On a timeout a default ServiceReply is returned; callers chain on it without checking, so a
    // failure shows only in the stderr line.
    return answer.value_or(core::ServiceReply{});
}

// Returns the dollar draft, for the editor's picture; `issuedId` names an issued invoice to print,
// `detailId` an overdue, sent invoice with discounts and charges for the detail panel.
QJsonObject seed(app::ClientShell &shell, QString &issuedId, QString &detailId)
{
    QJsonObject draft;
    core::ServiceClient &service = shell.service();
    const auto account = core::ServiceClient::Scope::Account;
    // The signup reply is unused; the sign-in below uses the same userId and password.
    call(service, "POST", QStringLiteral("/api/auth/signup"),
         {{"userId", "amira"}, {"email", "amira@desertrose.ae"}, {"password", "Str0ng!pass"}}, account);
    const auto signIn =
        call(service, "POST", QStringLiteral("/api/auth/signin"),
             {{"userId", "amira"}, {"password", "Str0ng!pass"}, {"deviceId", "gallery-device-0001"}}, account);
    // Fills the shell's auth store from the sign-in reply: the token and organizations come from
    // the body, the user object from data().
    shell.auth().setAuth(signIn.body.value(u"token").toString(), signIn.data().toObject(),
                         signIn.body.value(u"organizations"));
    // Created with Account scope because no organization is active yet.
    const auto org = call(service, "POST", QStringLiteral("/api/organizations"),
                          {{"name", "Desert Rose Trading LLC"}, {"trnNumber", "100234567800003"}}, account);
    // Makes the new organization the only one and the active one before the customer, item and
    // invoice calls below, which use the default Organization scope.
    shell.auth().setOrganizations(QJsonArray{org.data()});
    shell.auth().setActiveOrg(org.data().toObject());
    // A 1600 × 260 banner letterhead, as a small business would upload it.
    QImage banner(1600, 260, QImage::Format_RGB32);
    banner.fill(QColor(22, 78, 99));
    {
        // The painter lives in its own block, so it is finished before banner.save encodes the
        // image.
        QPainter paint(&banner);
        paint.setPen(Qt::white);
        QFont font = paint.font();
        font.setPixelSize(72);
        paint.setFont(font);
        // The rectangle is inset 60 px on the left; the text is centred vertically in the 260 px
        // height.
        paint.drawText(banner.rect().adjusted(60, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                       QStringLiteral("DESERT ROSE TRADING"));
    }
    QByteArray png;
    // Encodes the PNG into memory; the PATCH below sends it as a base64 data URL with top and
    // bottom pads of 15 and 10.
    QBuffer pngBuffer(&png);
    pngBuffer.open(QIODevice::WriteOnly);
    banner.save(&pngBuffer, "PNG");
    call(service, "PATCH",
         QStringLiteral("/api/organizations/") + org.data().toObject().value(u"_id").toString() +
             QStringLiteral("/letterhead"),
         {{"letterheadImage", QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64())},
          {"letterheadTopPad", 15},
          {"letterheadBottomPad", 10}},
         account);

    // Each row holds a name (used as both display and company name), an e-mail and a TRN.
    const char *customers[][3] = {{"Gulf Star Trading LLC", "accounts@gulfstar.ae", "100112223300003"},
                                  {"Al Noor Interiors", "finance@alnoor.ae", "100445556600003"},
                                  {"Blue Dune Logistics FZE", "ap@bluedune.ae", "100334445500003"},
                                  {"Palm Crest Hospitality", "pay@palmcrest.ae", "100778889900003"}};
    QString firstCustomer;
    QString secondCustomer;
    // Only the first two ids are kept. The first customer gets the three AED invoices and the
    // detail invoice; the second gets the dollar draft, the issued invoice and the proforma. Palm
    // Crest Hospitality gets no invoices and is shot later as the empty workspace.
    for (const auto &c : customers) {
        const auto reply = call(service, "POST", QStringLiteral("/api/customers/addcustomers"),
                                {{"customerDisplayName", c[0]},
                                 {"companyName", c[0]},
                                 {"customerEmail", c[1]},
                                 {"customerPhone", "+971 4 555 0100"},
                                 {"trnNumber", c[2]},
                                 {"customerType", "business"},
                                 {"status", "active"}});
        const QString id = reply.data().toObject().value(u"_id").toString();
        if (firstCustomer.isEmpty())
            firstCustomer = id;
        else if (secondCustomer.isEmpty())
            secondCustomer = id;
    }
    const char *items[][3] = {{"Office Chair Ergo", "CH-100", "450"},
                              {"Standing Desk 160", "DK-160", "1850"},
                              {"Cable Tray 2m", "CT-200", "35.5"}};
    // Ids are appended in the order of items, so one index picks the same row in both arrays for
    // stockLine.
    QStringList itemIds;
    for (const auto &i : items)
        itemIds << call(service, "POST", QStringLiteral("/api/stocks/additem"),
                        {{"name", i[0]},
                         {"item_code", i[1]},
                         {"selling_price", QString::fromLatin1(i[2]).toDouble()},
                         {"quantity", 40},
                         {"unit", "pcs"}})
                       .data()
                       .toObject()
                       .value(u"_id")
                       .toString();
    // Builds a line tied to stock through its item id, with a fixed discount of 0. itemIds.value
    // gives an empty string for an index that is out of range.
    auto stockLine = [&](int item, int qty, double price, double taxRate) {
        return QJsonObject{
            {"desc", items[item][0]}, {"stockId", itemIds.value(item)}, {"qty", qty},         {"unitPrice", price},
            {"discount", 0},          {"discountType", "fixed"},        {"taxRate", taxRate}, {"_stock", true}};
    };
    // Installation is 200 with 10 percent off and no tax; freight below is 120 at 5 percent and
    // marked as an expense line.
    const QJsonObject installation{{"desc", "Installation"},       {"qty", 1},    {"unitPrice", 200}, {"discount", 10},
                                   {"discountType", "percentage"}, {"taxRate", 0}};
    const QJsonObject freight{
        {"desc", "Freight Jebel Ali"}, {"qty", 1}, {"unitPrice", 120}, {"taxRate", 5}, {"_type", "expense"}};
    // n = 0 makes a draft and n = 1 and 2 make unpaid invoices, with 4, 5 and 6 chairs at 450
    // each.
    for (int n = 0; n < 3; ++n)
        call(service, "POST", QStringLiteral("/api/invoices"),
             {{"customerId", firstCustomer},
              {"status", n == 0 ? "draft" : "unpaid"},
              {"issueDate", "2025-03-05"},
              {"dueDate", "2025-04-04"},
              {"currency", "AED"},
              {"lineItems", QJsonArray{stockLine(0, 4 + n, 450, 5), installation}}});
    // A draft in dollars with its rate, two VAT rates and a charge line: the editor's fullest case.
    draft = call(service, "POST", QStringLiteral("/api/invoices"),
                 {{"customerId", secondCustomer},
                  {"status", "draft"},
                  {"issueDate", "2025-03-12"},
                  {"dueDate", "2025-04-11"},
                  {"paymentTerms", "Net 30"},
                  {"currency", "USD"},
                  {"exchangeRate", 3.6725},
                  {"from", QJsonObject{{"name", "Desert Rose Trading LLC"},
                                       {"address", "Office 1204, Bay Square 7, Business Bay, Dubai"},
                                       {"trn", "100234567800003"}}},
                  {"lineItems", QJsonArray{stockLine(1, 2, 504, 5), stockLine(2, 12, 9.65, 0), freight}}})
                .data()
                .toObject();
    // The issued invoice's id is used for the invoice-print screen in main.
    issuedId = call(service, "POST", QStringLiteral("/api/invoices"),
                    {{"customerId", secondCustomer},
                     {"status", "unpaid"},
                     {"issueDate", "2026-12-01"},
                     {"dueDate", "2026-12-31"},
                     {"currency", "AED"},
                     {"lineItems", QJsonArray{stockLine(0, 4, 450, 5), stockLine(2, 2, 35.5, 5)}}})
                   .data()
                   .toObject()
                   .value(u"_id")
                   .toString();
    // Starts from a 5 percent stock line and overrides its discount, passing the amount as text.
    // For example, 2 desks at 1850 take "10" percentage, and 6 chairs at 450 take "150" fixed.
    auto discounted = [&](int item, int qty, double price, const char *discount, const char *kind) {
        QJsonObject line = stockLine(item, qty, price, 5);
        line.insert(QStringLiteral("discount"), discount);
        line.insert(QStringLiteral("discountType"), kind);
        return line;
    };
    detailId = call(service, "POST", QStringLiteral("/api/invoices"),
                    {{"customerId", firstCustomer},
                     {"status", "unpaid"},
                     {"issueDate", "2025-02-10"},
                     {"dueDate", "2025-03-12"},
                     {"paymentTerms", "Net 30"},
                     {"currency", "AED"},
                     {"lineItems",
                      QJsonArray{discounted(1, 2, 1850, "10", "percentage"), discounted(0, 6, 450, "150", "fixed"),
                                 stockLine(2, 20, 35.5, 5), freight, installation}}})
                   .data()
                   .toObject()
                   .value(u"_id")
                   .toString();
    // Sends the detail invoice once it exists; its id goes into the navigation state of every
    // invoice-detail screen.
    call(service, "POST", QStringLiteral("/api/invoices/%1/send").arg(detailId));
    // The proforma's reply is not kept; it only adds a row to the invoice list.
    call(service, "POST", QStringLiteral("/api/invoices"),
         {{"customerId", secondCustomer},
          {"type", "proforma"},
          {"status", "unpaid"},
          {"issueDate", "2025-03-14"},
          {"dueDate", "2025-04-13"},
          {"currency", "AED"},
          {"lineItems", QJsonArray{stockLine(1, 1, 1850, 5)}}});
    return draft;
}

// Presses a tab or button of the open invoice detail panel, found by its words.
void clickInDetailPanel(QWidget &window, const QString &words)
{
    // Looks through every QFrame in the window and only searches frames that are visible and named
    // "Invoice details".
    for (QFrame *panel : window.findChildren<QFrame *>()) {
        if (panel->accessibleName() != QStringLiteral("Invoice details") || !panel->isVisible())
            continue;
        for (QPushButton *button : panel->findChildren<QPushButton *>()) {
            // Buttons are matched on accessibleName, not on their visible text. The first match is
            // clicked, followed by a 300 ms wait for the panel to react.
            if (button->accessibleName() == words) {
                button->click();
                QTest::qWait(300);
                return;
            }
        }
    }
    // Reached only when nothing matched; the run goes on and the shot is taken anyway.
    std::fprintf(stderr, "nothing called %s in the detail panel\n", qPrintable(words));
}

// A key account with everything its workspace can show: open invoices of every
// age, a credit limit in use, contact persons, notes and three kinds of document.
// Returns its display name.
// Scrolls the page that holds the heading reading `words` until the heading is at its top.
void scrollToHeading(QWidget &window, const QString &words)
{
    for (QLabel *label : window.findChildren<QLabel *>()) {
        // The text must match exactly. The first visible label that has a scroll area above it
        // decides; a label with none is skipped and nothing is printed.
        if (label->text() != words || !label->isVisible())
            continue;
        for (QWidget *up = label->parentWidget(); up; up = up->parentWidget()) {
            if (auto *scroll = qobject_cast<QScrollArea *>(up)) {
                // The label's position inside the scrolled widget, less a 16 px margin, becomes
                // the scroll value; a label at y = 940 gives 924. QScrollBar clamps values outside
                // its range.
                scroll->verticalScrollBar()->setValue(label->mapTo(scroll->widget(), QPoint(0, 0)).y() - 16);
                QTest::qWait(200);
                return;
            }
        }
    }
}

QString seedWorkspaceCustomer(core::ServiceClient &service)
{
    const QString name = QStringLiteral("Sahara Pearl Contracting LLC");
    // A customer with payment terms, a credit limit of 60000, a description and two contact
    // persons, so the workspace tabs have something to show.
    const QString id =
        call(service, "POST", QStringLiteral("/api/customers/addcustomers"),
             {{"customerDisplayName", name},
              {"companyName", name},
              {"customerEmail", "accounts@saharapearl.ae"},
              {"customerPhone", "+971 4 321 7788"},
              {"city", "Dubai"},
              {"trnNumber", "100556677800003"},
              {"customerType", "business"},
              {"payment_terms", "Net 30"},
              {"currency", "AED"},
              {"credit_limit", 60000},
              {"sales_description", "Fit-out contractor for hotel projects on Palm Jumeirah. "
                                    "Statements go to the finance manager at month end."},
              {"contactPersons", QJsonArray{QJsonObject{{"name", "Rania Haddad"},
                                                        {"email", "rania@saharapearl.ae"},
                                                        {"phone", "+971 50 123 4567"}},
                                            QJsonObject{{"name", "Vikram Nair"}, {"email", "vikram@saharapearl.ae"}}}}})
            .data()
            .toObject()
            .value(u"_id")
            .toString();
    const QDate today = QDate::currentDate();
    // Each invoice falls due today minus the given days and is issued 30 days before that. The
    // entry -12 is due 12 days from now, so it is not yet due; 44 is due 44 days ago and was
    // issued 74 days ago. The amounts below pair with these entries by index.
    const int dueDaysAgo[] = {-12, 18, 44, 75, 120};
    const double amounts[] = {4200, 8650, 3120.5, 12800, 6400};
    for (int i = 0; i < 5; ++i)
        call(service, "POST", QStringLiteral("/api/invoices"),
             {{"customerId", id},
              {"status", "unpaid"},
              {"issueDate", today.addDays(-dueDaysAgo[i] - 30).toString(Qt::ISODate)},
              {"dueDate", today.addDays(-dueDaysAgo[i]).toString(Qt::ISODate)},
              {"currency", "AED"},
              {"lineItems", QJsonArray{QJsonObject{
                                {"desc", "Joinery package"}, {"qty", 1}, {"unitPrice", amounts[i]}, {"taxRate", 5}}}}});
    // The draft has no due date, so it sits apart from the aged invoices.
    call(service, "POST", QStringLiteral("/api/invoices"),
         {{"customerId", id},
          {"status", "draft"},
          {"issueDate", today.toString(Qt::ISODate)},
          {"currency", "AED"},
          {"lineItems",
           QJsonArray{QJsonObject{{"desc", "Variation order 3"}, {"qty", 2}, {"unitPrice", 950}, {"taxRate", 5}}}}});

    // A trade-licence picture: a cream page with a 90 px teal band holding the centred title.
    QImage licence(640, 440, QImage::Format_RGB32);
    licence.fill(QColor(0xf4, 0xec, 0xd8));
    {
        QPainter painter(&licence);
        painter.fillRect(0, 0, 640, 90, QColor(0x1d, 0x6f, 0x66));
        painter.setPen(Qt::white);
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 26, QFont::Bold));
        painter.drawText(QRect(0, 0, 640, 90), Qt::AlignCenter, QStringLiteral("TRADE LICENCE"));
        painter.setPen(QColor(0x33, 0x33, 0x33));
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 16));
        painter.drawText(QRect(40, 130, 560, 260), Qt::AlignLeft | Qt::TextWordWrap,
                         name + QStringLiteral("\nLicence No. 784512\nValid until 31 Dec 2027"));
    }
    QByteArray png;
    QBuffer pngBuffer(&png);
    pngBuffer.open(QIODevice::WriteOnly);
    licence.save(&pngBuffer, "PNG");
    QByteArray pdf;
    QBuffer pdfBuffer(&pdf);
    pdfBuffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdfBuffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&writer);
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 22, QFont::Bold));
        painter.drawText(QRect(0, 600, writer.width(), 900), Qt::AlignHCenter, QStringLiteral("TAX REGISTRATION"));
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
        painter.drawText(QRect(600, 1800, writer.width() - 1200, 3000), Qt::TextWordWrap,
                         name + QStringLiteral("\nTRN 100556677800003\nEffective 01 Jan 2018"));
    }
    // Each entry holds a document kind, a file name and the bytes, giving one image, one PDF and
    // one other file.
    const std::tuple<const char *, QString, QByteArray> documents[] = {
        {"trade_license", QStringLiteral("trade-licence.png"), png},
        {"trl_copy", QStringLiteral("trn-certificate.pdf"), pdf},
        {"other", QStringLiteral("payment-terms.docx"), QByteArray("PK\x03\x04 terms", 10)},
    };
    // Parent of the CustomerDocuments helper; both go away when the function returns.
    QObject owner;
    sales::CustomerDocuments files(service, &owner);
    // Uploads one document at a time, waiting up to 20 s for each before starting the next.
    for (const auto &[kind, fileName, bytes] : documents) {
        bool done = false;
        files.upload(QString::fromLatin1(kind), fileName, bytes, [&](const std::optional<QJsonObject> &entry) {
            // A failed upload ends that document's step without attaching. Otherwise the uploaded
            // entry is attached to the customer, and the step ends when the attach reply arrives,
            // whatever it says.
            if (!entry) {
                done = true;
                return;
            }
            files.attach(id, *entry, [&](const std::optional<QJsonObject> &) { done = true; });
        });
        if (!QTest::qWaitFor([&] { return done; }, 20000))
            std::fprintf(stderr, "upload of %s did not finish\n", qPrintable(fileName));
    }
    return name;
}

// The customers screen with `name` chosen, once per workspace tab: the window,
// and the whole tab as it would scroll. Files are named after `shot`.
void shootCustomerWorkspace(app::ClientShell &shell, const QString &folder, const QString &palette, int width,
                            const QString &name, const QString &shot)
{
    // Reloads the customers list and gives it 1.5 s to fetch its records.
    shell.window().freshLoad(QStringLiteral("/Sales/Customers"));
    QTest::qWait(1500);
    auto *screen = shell.window().findChild<sales::CustomersScreen *>();
    QJsonObject chosen;
    // If the screen is not found, the loop runs over an empty array and the early return below is
    // taken. When display names repeat, the last match wins.
    for (const QJsonValue &customer : screen ? screen->model()->customers().records() : QJsonArray{}) {
        if (customer.toObject().value(u"customerDisplayName").toString() == name)
            chosen = customer.toObject();
    }
    if (chosen.isEmpty()) {
        std::fprintf(stderr, "no customer %s\n", qPrintable(name));
        return;
    }
    // Opens the chosen record in the workspace and waits 1 s for it to fill.
    screen->workspace()->open(chosen);
    QTest::qWait(1000);
    // File names follow tab position, so this list has to keep the same order as
    // CustomerWorkspaceModel::tabs().
    const QStringList names{QStringLiteral("overview"),  QStringLiteral("invoices"), QStringLiteral("payments"),
                            QStringLiteral("statement"), QStringLiteral("procured"), QStringLiteral("contacts"),
                            QStringLiteral("documents")};
    const auto tabs = sales::CustomerWorkspaceModel::tabs();
    for (int i = 0; i < tabs.size(); ++i) {
        screen->workspace()->setCurrentTab(tabs[i]);
        // The documents tab gets 1 s, since it lists the uploaded files; the other tabs get 300
        // ms.
        QTest::qWait(tabs[i] == sales::CustomerWorkspaceModel::Tab::Documents ? 1000 : 300);
        // The stem is palette, shot, tab name and width, for example
        // dark-customer-workspace-statement-1280.
        const QString stem = QStringLiteral("%1-%2-%3-%4").arg(palette, shot, names[i]).arg(width);
        const QString file = QDir(folder).filePath(stem + QStringLiteral(".png"));
        shell.window().grab().save(file);
        std::printf("%s\n", qPrintable(file));
        // The widget inside the scroll area is grabbed at its full size, so the "-content" picture
        // holds the whole tab rather than only its visible part.
        if (auto *scroll = screen->findChild<sales::CustomerWorkspace *>()->findChild<QScrollArea *>())
            scroll->widget()->grab().save(QDir(folder).filePath(stem + QStringLiteral("-content.png")));
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Set before the application object is built, because Qt picks its platform plugin at
    // construction.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    shell::ShellApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots-business");
    QDir().mkpath(folder);

    LiveService live(false);
    shell::AppConfig config = shell::AppConfig::builtIn();
    // The built-in configuration is pointed at the live service's address.
    config.serviceUrl = live.url().toString();
    // The storage file and the service folder sit in a temporary directory that is removed when
    // home goes out of scope.
    QTemporaryDir home;
    core::FileStore persistent(home.filePath(QStringLiteral("storage.json")));
    core::MemorySecretStore secrets;
    app::ClientShell shell(config, persistent, secrets, home.filePath(QStringLiteral("service")));
    shell.window().show();
    // The window is shown before start. The 500 ms wait lets it settle before seeding.
    shell.start();
    QTest::qWait(500);
    QString issuedId;
    QString detailId;
    // Seeding goes through the shell's own service and auth store, so the window sees the
    // signed-in organization and its data.
    const QJsonObject draft = seed(shell, issuedId, detailId);

    const QString workspaceCustomer = seedWorkspaceCustomer(shell.service());

    // A screen with an empty state is loaded straight from its path. One with state loads /Home
    // first and then navigates with that state.
    struct Screen {
        QString name;
        QString path;
        QJsonObject state;
        QString click;         // a tab or button of the invoice detail panel to press, by its words
        QString scrollTo = {}; // a heading the page is scrolled to
    };
    // Navigation state that opens the detail panel of the sent, overdue invoice.
    const QJsonObject openDetail{{"openInvoiceId", detailId}};
    // invoice-draft-lines gives an empty click and a scrollTo of "Line Items", so it shows the
    // lines section of the same draft.
    QList<Screen> screens = {
        {QStringLiteral("customers"), QStringLiteral("/Sales/Customers"), {}},
        {QStringLiteral("customer-form"), QStringLiteral("/Sales/Customers/Newcustomers"), {}},
        {QStringLiteral("items"), QStringLiteral("/Items/Items"), {}},
        {QStringLiteral("item-form"), QStringLiteral("/Items/Items/New"), {}},
        {QStringLiteral("invoices"), QStringLiteral("/Sales/Invoices"), {}},
        {QStringLiteral("invoice-editor"), QStringLiteral("/Sales/Createinvoices"), {}},
        {QStringLiteral("invoice-draft"), QStringLiteral("/Sales/Createinvoices"), {{"editDraft", draft}}},
        {QStringLiteral("invoice-draft-lines"),
         QStringLiteral("/Sales/Createinvoices"),
         {{"editDraft", draft}},
         {},
         QStringLiteral("Line Items")},
        {QStringLiteral("invoice-print"), QStringLiteral("/Sales/Invoices/%1/print").arg(issuedId), {}},
    };
    // Adds one screen per detail-panel tab, named after the tab in lower case, for example
    // invoice-detail-credits.
    for (const QString tab : {QStringLiteral("Overview"), QStringLiteral("Items"), QStringLiteral("Payments"),
                              QStringLiteral("Credits"), QStringLiteral("History")})
        screens.append(
            {QStringLiteral("invoice-detail-") + tab.toLower(), QStringLiteral("/Sales/Invoices"), openDetail, tab});
    // The bell and the words must equal the button's accessibleName exactly.
    screens.append({QStringLiteral("invoice-reminder"), QStringLiteral("/Sales/Invoices"), openDetail,
                    QStringLiteral("🔔 Send Reminder")});
    for (const QString palette : {QStringLiteral("dark"), QStringLiteral("light")}) {
        // Loads /styles/dark.qss or /styles/light.qss from the embedded assets and applies it to
        // the whole application.
        app.setStyleSheet(
            QString::fromUtf8(assets::AssetTable::embedded().read(QStringLiteral("/styles/%1.qss").arg(palette)).data));
        // Each screen is taken at both sizes; only the width goes into the file names.
        for (const QSize size : {QSize(1280, 800), QSize(800, 600)}) {
            const int width = size.width();
            shell.window().resize(size);
            for (const Screen &screen : screens) {
                // freshLoad takes only a path, so screens that need state go through /Home, wait
                // 300 ms and then navigate with the state.
                shell.window().freshLoad(screen.state.isEmpty() ? screen.path : QStringLiteral("/Home"));
                if (!screen.state.isEmpty()) {
                    QTest::qWait(300);
                    shell.window().navigate(screen.path, screen.state);
                }
                // Gives each screen 1.5 s to load its data before any click or scroll.
                QTest::qWait(1500);
                if (!screen.click.isEmpty())
                    clickInDetailPanel(shell.window(), screen.click);
                if (!screen.scrollTo.isEmpty())
                    scrollToHeading(shell.window(), screen.scrollTo);
                const QString file =
                    QDir(folder).filePath(QStringLiteral("%1-%2-%3.png").arg(palette, screen.name).arg(width));
                shell.window().grab().save(file);
                std::printf("%s\n", qPrintable(file));
            }
            // The full workspace customer is shot at both widths; the empty Palm Crest workspace
            // is shot only at 1280.
            shootCustomerWorkspace(shell, folder, palette, width, workspaceCustomer,
                                   QStringLiteral("customer-workspace"));
            if (width == 1280)
                shootCustomerWorkspace(shell, folder, palette, width, QStringLiteral("Palm Crest Hospitality"),
                                       QStringLiteral("customer-workspace-empty"));
        }
    }
    // Returns 0 whether or not any service call failed; failures show only on stderr.
    return 0;
}
