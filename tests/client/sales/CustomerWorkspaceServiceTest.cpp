// The customer workspace model against a live service.

#include "OrganizationFixture.h"

#include "app/routes/RoutePattern.h"
#include "kit/table/CellRoles.h"
#include "kit/table/DataTable.h"
#include "sales/customers/CustomerDocuments.h"
#include "sales/customers/CustomerWorkspace.h"
#include "sales/customers/CustomerWorkspaceModel.h"
#include "sales/customers/CustomersScreen.h"

#include <QDate>
#include <QJsonArray>
#include <QPushButton>
#include <QTest>
#include <QUrlQuery>

using namespace tamarel;
using sales::CustomerWorkspaceModel;
using Tab = CustomerWorkspaceModel::Tab;

namespace {

// Fixture for the customer workspace tests. Each test starts signed in to a fresh organization,
// adds its own customers and invoices through the live service, then drives the model or screen
// and waits for its loads to end before checking anything.
class CustomerWorkspaceTest : public OrganizationTest {
protected:
    // Adds a customer and returns the stored record from the reply's data. That record carries the
    // "_id" the other helpers and tests need. A refused call is only a non-fatal failure, so the
    // test carries on with whatever data came back.
    QJsonObject addCustomer(const QJsonObject &fields)
    {
        const auto reply = call("POST", "/api/customers/addcustomers", fields);
        EXPECT_TRUE(reply.ok());
        return reply.data().toObject();
    }
    // An invoice of 1,000 plus 5 % VAT.
    QString addInvoice(const QString &customerId, const char *status, int issuedDaysAgo)
    {
        // Dates are counted back from today, so the timeline order and the aging bucket do not
        // depend on when the suite runs. The due date falls 30 days after the issue date, so an
        // invoice issued 10 days ago is due in 20.
        const QDate today = QDate::currentDate();
        const auto reply = call(
            "POST", "/api/invoices",
            {{"customerId", customerId},
             {"status", status},
             {"issueDate", today.addDays(-issuedDaysAgo).toString(Qt::ISODate)},
             {"dueDate", today.addDays(30 - issuedDaysAgo).toString(Qt::ISODate)},
             {"lineItems",
              QJsonArray{QJsonObject{{"desc", "Fit-out works"}, {"qty", 1}, {"unitPrice", 1000}, {"taxRate", 5}}}}});
        EXPECT_TRUE(reply.ok()) << reply.errorText("failed").toStdString();
        // Returns the number the service gave the invoice, which the timeline check matches
        // against entry titles.
        return reply.data().toObject().value("invoiceNumber").toString();
    }
    // True only once no tab of the model reports loading. waitUntil polls it, so checks run after
    // every load started by open() has finished.
    static bool settled(const CustomerWorkspaceModel &model)
    {
        for (Tab tab : CustomerWorkspaceModel::tabs()) {
            if (model.loading(tab))
                return false;
        }
        return true;
    }
};

TEST_F(CustomerWorkspaceTest, IssuedAndDraftInvoicesMakeTilesTimelineAndAging)
{
    const QJsonObject customer = addCustomer({{"customerDisplayName", "Gulf Star Trading"},
                                              {"customerPhone", "+971 4 555 0100"},
                                              {"trnNumber", "100234567890003"}});
    const QString id = customer.value("_id").toString();
    // Two unpaid invoices of 1,050 each, issued 10 and 2 days ago, and a draft issued 5 days ago.
    const QString older = addInvoice(id, "unpaid", 10);
    const QString newer = addInvoice(id, "unpaid", 2);
    const QString draft = addInvoice(id, "draft", 5);

    CustomerWorkspaceModel model(context());
    model.open(customer);
    // name() is checked before any wait, to show it comes from the record passed to open() and
    // needs no answer.
    EXPECT_EQ(model.name(), "Gulf Star Trading") << "shown from the list's record at once";
    ASSERT_TRUE(waitUntil([&] { return settled(model); }));

    const auto tiles = model.tiles();
    ASSERT_EQ(tiles.size(), 4);
    // Open total is 2 × 1,050 = 2,100. The draft still counts toward the invoice count of 3.
    EXPECT_EQ(tiles[0].value, "AED 2,100") << "the draft owes nothing";
    EXPECT_EQ(tiles[0].note, "Open invoices");
    EXPECT_EQ(tiles[1].value, "AED 2,940");
    EXPECT_EQ(tiles[2].value, "3");
    EXPECT_EQ(model.tabLabel(Tab::Invoices), "Invoices 3");
    EXPECT_EQ(model.outstanding().note, "Across 3 invoices");
    EXPECT_EQ(model.since(), "Customer since This week");
    // The spaces of the phone number are dropped in the tel: address.
    EXPECT_EQ(model.callUrl(), QUrl("tel:+97145550100"));
    EXPECT_TRUE(model.mailUrl().isEmpty()) << "no e-mail, no Email button";

    QStringList titles;
    for (const auto &entry : model.timeline())
        titles << entry.title;
    // The timeline runs newest issue first: 2 days ago, then the 5-day draft, then 10 days ago.
    EXPECT_EQ(titles, (QStringList{newer, draft, older}));

    const sales::CustomerAging aging = model.aging();
    EXPECT_EQ(aging.open.size(), 2);
    EXPECT_DOUBLE_EQ(aging.invoiced, 2100);
    EXPECT_DOUBLE_EQ(aging.outstanding, 2100);
    // Both unpaid invoices are due 30 days after issue, so at 10 and 2 days old neither is past
    // due and both land in the first bucket.
    EXPECT_EQ(aging.buckets[0].count, 2) << "both are within their terms";

    const auto tax = model.taxBreakdown();
    ASSERT_EQ(tax.size(), 2);
    // Taxable 2 × 1,000 and VAT 2 × 50, both from the two unpaid invoices only.
    EXPECT_EQ(tax[0].value, "AED 2,000.00");
    EXPECT_EQ(tax[1].value, "AED 100.00");
}

// A customer with no invoices, documents or credit notes: every part comes back empty rather than
// as an error, and no toast is raised.
TEST_F(CustomerWorkspaceTest, PartsTheServiceCannotGiveAreEmptyWithoutANotice)
{
    const QJsonObject customer =
        addCustomer({{"customerDisplayName", "Al Noor Interiors"}, {"trnNumber", "100234567890003"}});
    CustomerWorkspaceModel model(context());
    model.open(customer);
    ASSERT_TRUE(waitUntil([&] { return settled(model); }));
    EXPECT_TRUE(model.timeline().isEmpty());
    EXPECT_TRUE(model.purchaseOrders().isEmpty());
    EXPECT_FALSE(model.availableCredit().has_value()) << "no credit notes, no Available Credit";
    EXPECT_FALSE(model.creditLimit().shown);
    EXPECT_DOUBLE_EQ(model.aging().paid, 0);
    // With nothing open, the first tile shows a dash rather than a zero amount.
    EXPECT_EQ(model.tiles()[0].value, "—");
    EXPECT_EQ(model.outstanding().note, "All invoices settled");
    EXPECT_TRUE(toasts().isEmpty()) << toasts().join(", ").toStdString();
}

TEST_F(CustomerWorkspaceTest, CreditLimitOverrunShowsRedAndOverLimit)
{
    // A limit of 1,000 against one unpaid invoice of 1,050 is 105 % used, yet percent stops at 100
    // while overLimit records the overrun.
    const QJsonObject customer =
        addCustomer({{"customerDisplayName", "Palm Crest"}, {"trnNumber", "100234567890003"}, {"credit_limit", 1000}});
    addInvoice(customer.value("_id").toString(), "unpaid", 1);
    CustomerWorkspaceModel model(context());
    model.open(customer);
    ASSERT_TRUE(waitUntil([&] { return settled(model); }));
    const sales::CreditLimitView limit = model.creditLimit();
    ASSERT_TRUE(limit.shown);
    EXPECT_TRUE(limit.overLimit);
    EXPECT_EQ(limit.percent, 100);
    EXPECT_EQ(limit.tone, "red");
    EXPECT_EQ(limit.breakdown, "Invoices: AED 1,050 · Orders: AED 0");
}

TEST_F(CustomerWorkspaceTest, AnswersForTheCustomerShownBeforeAreDropped)
{
    const QJsonObject first = addCustomer({{"customerDisplayName", "Blue Dune"}, {"trnNumber", "100234567890003"}});
    const QJsonObject second = addCustomer({{"customerDisplayName", "Palm Crest"}, {"trnNumber", "100234567890003"}});
    addInvoice(first.value("_id").toString(), "unpaid", 1);
    CustomerWorkspaceModel model(context());
    // The second open() comes before the first customer's answers arrive. Those late answers must
    // be discarded, not fill in the second customer's workspace.
    model.open(first);
    model.open(second);
    ASSERT_TRUE(waitUntil([&] { return settled(model); }));
    EXPECT_EQ(model.name(), "Palm Crest");
    EXPECT_TRUE(model.timeline().isEmpty()) << "the first customer's invoice never reaches the second";
}

TEST_F(CustomerWorkspaceTest, DocumentPreviewsComeThroughTheServiceOnly)
{
    const QJsonObject customer =
        addCustomer({{"customerDisplayName", "Gulf Star Trading"}, {"trnNumber", "100234567890003"}});
    const QString id = customer.value("_id").toString();
    // owner is the parent of the documents object, keeping it alive until the test ends.
    QObject owner;
    sales::CustomerDocuments files(m_service, &owner);
    // The bytes uploaded are kept so the preview fetched later can be compared with them byte for
    // byte.
    const QByteArray png = QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==");
    bool attached = false;
    // Attach needs the entry returned by the upload, so it runs inside the upload's callback. The
    // test waits on the flag set by the attach callback.
    files.upload("trade_license", "licence.png", png, [&](const std::optional<QJsonObject> &entry) {
        ASSERT_TRUE(entry.has_value());
        files.attach(id, *entry, [&](const std::optional<QJsonObject> &saved) { attached = saved.has_value(); });
    });
    ASSERT_TRUE(waitUntil([&] { return attached; }));

    CustomerWorkspaceModel model(context());
    model.open(customer);
    // The record passed to open() was read before the attach and lists no document. Only the
    // stored record the model fetches has it.
    ASSERT_TRUE(waitUntil([&] { return model.documents().size() == 1; })) << "the stored record replaces the list's";
    EXPECT_EQ(model.tabLabel(Tab::Documents), "Documents (1)");
    // Previews load lazily: nothing is present until the Documents tab becomes current.
    EXPECT_FALSE(model.previewBytes(0).has_value()) << "nothing fetched before the tab is shown";
    model.setCurrentTab(Tab::Documents);
    ASSERT_TRUE(waitUntil([&] { return model.previewBytes(0).has_value(); }));
    EXPECT_EQ(*model.previewBytes(0), png);
    // The stored type key is shown as a readable kind.
    EXPECT_EQ(model.documents()[0].kind, "Trade License");
    EXPECT_EQ(model.documents()[0].status, "uploaded");
}

TEST_F(CustomerWorkspaceTest, UnknownCustomerKeepsTheListRecordAndNeverFetchesOutsideAddresses)
{
    // A record built in the test, not added through the service. Its one document points at an
    // address outside the service.
    const QJsonObject listed{
        {"_id", "000000000000000000000000"},
        {"customerDisplayName", "Blue Dune Logistics"},
        {"documents", QJsonArray{QJsonObject{
                          {"name", "elsewhere.png"}, {"type", "eid_copy"}, {"url", "http://127.0.0.1:9/x.png"}}}}};
    CustomerWorkspaceModel model(context());
    model.open(listed);
    // Making the Documents tab current at once means any preview fetch the model would start gets
    // started.
    model.setCurrentTab(Tab::Documents);
    ASSERT_TRUE(waitUntil([&] { return settled(model); }));
    EXPECT_EQ(model.name(), "Blue Dune Logistics");
    ASSERT_EQ(model.documents().size(), 1);
    // Without a stored copy, the document stays pending and has no file id, so no download is
    // offered.
    EXPECT_EQ(model.documents()[0].status, "pending");
    EXPECT_TRUE(model.documents()[0].fileId.isEmpty()) << "no download offered";
    // The preview is present but empty. The model settles it without fetching the outside url, and
    // raises no toast.
    ASSERT_TRUE(model.previewBytes(0).has_value());
    EXPECT_TRUE(model.previewBytes(0)->isEmpty());
    EXPECT_TRUE(toasts().isEmpty()) << toasts().join(", ").toStdString();
}

// Where search sends a found customer: the list with that customer's workspace open.
TEST_F(CustomerWorkspaceTest, AnIdInTheAddressOpensThatCustomersWorkspace)
{
    addCustomer({{"customerDisplayName", "Gulf Star Trading"}});
    const auto wanted = addCustomer({{"customerDisplayName", "Al Noor Interiors"}, {"customerEmail", "a@alnoor.ae"}});
    const QString id = wanted.value("_id").toString();
    // Only the query of the route match is filled, carrying the customer's id.
    app::RouteMatch match;
    match.query = QUrlQuery(QStringLiteral("id=") + id);
    // The screen reads the id from the match when it is built and opens that workspace without a
    // row click.
    sales::CustomersScreen screen(context(), match);
    screen.resize(1200, 800);
    screen.show();
    auto *workspace = screen.findChild<sales::CustomerWorkspace *>();
    ASSERT_NE(workspace, nullptr);
    ASSERT_TRUE(waitUntil([&] { return settled(*screen.workspace()); }));
    EXPECT_TRUE(workspace->isVisible());
    EXPECT_EQ(screen.workspace()->customerId(), id);
    EXPECT_EQ(screen.workspace()->name(), QStringLiteral("Al Noor Interiors"));
    // No visit means the screen stayed on the list; reaching the edit form would go through the
    // navigator.
    EXPECT_TRUE(m_navigator.visits.isEmpty()) << "the customer is shown, not its edit form";
}

TEST_F(CustomerWorkspaceTest, RowClickOpensTheWorkspaceBesideTheListOrInItsPlaceWhenNarrow)
{
    addCustomer({{"customerDisplayName", "Al Noor Interiors"},
                 {"customerEmail", "finance@alnoor.ae"},
                 {"trnNumber", "100234567890003"}});
    sales::CustomersScreen screen(context());
    screen.resize(1200, 800);
    screen.show();
    // The button on screen with these words.
    auto shown = [&](const QString &name) -> QPushButton * {
        for (QPushButton *button : screen.findChildren<QPushButton *>()) {
            if (button->accessibleName() == name && button->isVisible())
                return button;
        }
        return nullptr;
    };
    auto *table = screen.findChild<kit::DataTable *>();
    ASSERT_NE(table, nullptr);
    // The customer's row in the table, when the table is on screen.
    auto rowShown = [&] { return table->isVisible() && table->model()->rowCount() == 1; };
    // Clicks the centre of the first row's first cell.
    auto clickRow = [&] {
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          table->visualRect(table->model()->index(0, 0)).center());
    };
    ASSERT_TRUE(waitUntil(rowShown));
    EXPECT_EQ(table->model()->index(0, 0).data().toString(), QStringLiteral("Al Noor Interiors"));
    clickRow();
    auto *workspace = screen.findChild<sales::CustomerWorkspace *>();
    // At 1200 wide the table stays visible beside the workspace, and column 1 of the opened row
    // carries StrongRole as its mark.
    ASSERT_TRUE(waitUntil([&] {
        return workspace->isVisible() && rowShown() && table->model()->index(0, 1).data(kit::StrongRole).toBool();
    })) << "the list stays beside the workspace with the row marked";
    EXPECT_TRUE(m_navigator.visits.isEmpty()) << "the row opens the workspace, not the form";
    EXPECT_NE(shown("Email"), nullptr);
    // The customer has an e-mail but no phone, so only the Email button is shown.
    EXPECT_EQ(shown("Call"), nullptr) << "no phone, no Call";

    // At 700 wide the table is hidden and the workspace takes its place. Closing with × brings the
    // table back.
    screen.resize(700, 800);
    EXPECT_FALSE(rowShown()) << "on a narrow window the workspace takes the list's place";
    EXPECT_TRUE(workspace->isVisible());
    QTest::mouseClick(shown("×"), Qt::LeftButton);
    EXPECT_FALSE(workspace->isVisible());
    ASSERT_TRUE(waitUntil(rowShown));

    // Opening the row again and pressing Edit sends the navigator to the edit route, built from
    // the workspace's customer id.
    clickRow();
    ASSERT_TRUE(waitUntil([&] { return shown("Edit") != nullptr; }));
    QTest::mouseClick(shown("Edit"), Qt::LeftButton);
    EXPECT_EQ(m_navigator.visits, QStringList{"/sales/customers/edit/" + screen.workspace()->customerId()});
}

} // namespace
