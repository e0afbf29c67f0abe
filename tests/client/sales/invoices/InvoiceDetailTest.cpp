// The register's detail panel against a real service: the tabs of an issued
// invoice, side records that fail to load, reminders, e-mail status and the PDF download.
#include "OrganizationFixture.h"

#include "kit/list/Pager.h"
#include "sales/invoices/register/InvoiceActions.h"
#include "sales/invoices/register/InvoiceDetailModel.h"
#include "sales/invoices/register/InvoiceDetailPanel.h"
#include "sales/invoices/register/InvoiceRegisterScreen.h"
#include "sales/invoices/register/InvoiceTable.h"
#include "sales/invoices/register/InvoiceTableModel.h"
#include "support/LoopbackHttpServer.h"

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using namespace tamarel;
using sales::DetailAction;
using sales::InvoiceDetailModel;
using sales::InvoiceRow;

namespace {

// Fixture for the detail panel tests. It builds customers, catalogue items and invoices through
// the live service and reads each invoice back as the register's InvoiceRow. Tests then check the
// model, the panel widgets or InvoiceActions against those rows.
class InvoiceDetailTest : public OrganizationTest {
protected:
    // Customers get Net 30 terms and an e-mail address, so sends and reminders have somewhere to
    // go.
    QString createCustomer(const QString &name, const QString &email)
    {
        const auto reply =
            call("POST", QStringLiteral("/api/customers"),
                 QJsonObject{{"customerDisplayName", name}, {"customerEmail", email}, {"payment_terms", "Net 30"}});
        EXPECT_TRUE(reply.ok()) << reply.body.value(u"message").toString().toStdString();
        return reply.data().toObject().value(u"_id").toString();
    }

    // Adds a stock item with 40 on hand and a selling price of 100. Its id goes into a line's
    // stockId, which makes that line a catalogue item rather than a charge.
    QString createItem(const QString &name, const QString &code)
    {
        const auto reply = call(
            "POST", QStringLiteral("/api/stocks/additem"),
            QJsonObject{
                {"name", name}, {"item_code", code}, {"unit", "pcs"}, {"quantity", "40"}, {"selling_price", "100"}});
        EXPECT_TRUE(reply.ok()) << reply.body.value(u"message").toString().toStdString();
        return reply.data().toObject().value(u"_id").toString();
    }

    // The invoice as the register reads it from the service's answer.
    InvoiceRow createInvoice(const QJsonObject &fields)
    {
        const auto reply = call("POST", QStringLiteral("/api/invoices"), fields);
        EXPECT_TRUE(reply.ok()) << reply.body.value(u"message").toString().toStdString();
        // The row is built from the service's reply, so status and number are as the service set
        // them; a due date already past comes back as overdue.
        return sales::invoiceRowFrom(reply.data().toObject());
    }

    // An issued invoice past its due date of one catalogue line.
    InvoiceRow overdueInvoice(const QString &customerId)
    {
        return createInvoice({{"customerId", customerId},
                              {"status", "unpaid"},
                              {"issueDate", "2025-01-01"},
                              {"dueDate", "2025-01-31"},
                              {"lineItems", QJsonArray{QJsonObject{{"desc", "Office Chair Ergo"},
                                                                   {"stockId", createItem("Chair", "CH-100")},
                                                                   {"qty", "2"},
                                                                   {"unitPrice", "450"},
                                                                   {"taxRate", 5},
                                                                   {"_stock", true}}}}});
    }

    void openAndWait(InvoiceDetailModel &model, const InvoiceRow &row)
    {
        // open() starts the side loads; the wait ends once the model stops reporting loading.
        model.open(row);
        ASSERT_TRUE(waitUntil([&] { return !model.loading(); }));
    }

    // Reduces buttons to their actions, so tests compare both which buttons appear and their
    // order.
    static QList<DetailAction> kinds(const QList<sales::DetailButton> &buttons)
    {
        QList<DetailAction> out;
        for (const auto &button : buttons)
            out << button.action;
        return out;
    }

    // The register screen shown at full size, its first load done.
    std::unique_ptr<sales::InvoiceRegisterScreen> showRegister()
    {
        // The screen is shown, exposed and waited on, so layout and the first load have both run
        // before it is returned.
        auto screen = std::make_unique<sales::InvoiceRegisterScreen>(context());
        screen->resize(1280, 800);
        screen->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        EXPECT_TRUE(waitUntil([&] { return !screen->loading(); }));
        return screen;
    }

    // Finds a button by accessible name whether or not it is visible, and returns null when none
    // matches.
    static QPushButton *panelButton(sales::InvoiceDetailPanel *panel, const QString &words)
    {
        for (QPushButton *button : panel->findChildren<QPushButton *>()) {
            if (button->accessibleName() == words)
                return button;
        }
        return nullptr;
    }

    // m_screen is declared before m_actions, so it already exists when m_actions is built with it
    // as parent.
    QObject m_screen;
    // Actions against the live service: callbacks report success, and messages arrive as toasts.
    sales::InvoiceActions m_actions{m_service, &m_screen};
};

TEST_F(InvoiceDetailTest, IssuedInvoiceSplitsItemLinesFromChargesAndTotalsThemAsStored)
{
    const QString customerId =
        createCustomer(QStringLiteral("Gulf Star Trading LLC"), QStringLiteral("ap@gulfstar.ae"));
    const QString chair = createItem(QStringLiteral("Office Chair Ergo"), QStringLiteral("CH-100"));
    const QString tray = createItem(QStringLiteral("Cable Tray 2m"), QStringLiteral("CT-200"));
    const InvoiceRow row = createInvoice(
        {{"customerId", customerId},
         {"status", "unpaid"},
         {"currency", "USD"},
         {"exchangeRate", "3.6725"},
         {"lineItems",
          QJsonArray{QJsonObject{{"desc", "Office Chair Ergo"},
                                 {"stockId", chair},
                                 {"qty", "4"},
                                 {"unitPrice", "450"},
                                 {"discount", "10"},
                                 {"discountType", "percentage"},
                                 {"taxRate", 5}},
                     QJsonObject{{"desc", "Cable Tray 2m"},
                                 {"stockId", tray},
                                 {"qty", "2"},
                                 {"unitPrice", "35.5"},
                                 {"discount", "5"},
                                 {"discountType", "fixed"},
                                 {"taxRate", 0}},
                     QJsonObject{{"desc", "Freight Jebel Ali"},
                                 {"qty", "1"},
                                 {"unitPrice", "120"},
                                 {"taxRate", 5},
                                 {"_type", "expense"}},
                     // Neither a catalogue item nor marked: a charge, and not counted as an item.
                     QJsonObject{{"desc", "Installation"}, {"qty", "1"}, {"unitPrice", "200"}, {"taxRate", 0}}}}});
    // itemCount counts only the two catalogue lines; freight and installation are charges.
    EXPECT_EQ(row.itemCount, 2);

    InvoiceDetailModel model(m_service);
    openAndWait(model, row);
    const sales::ItemsTab items = model.items();
    ASSERT_EQ(items.items.size(), 2);
    EXPECT_EQ(items.items[0].description, QStringLiteral("Office Chair Ergo"));
    EXPECT_EQ(items.items[0].qty, QStringLiteral("4"));
    EXPECT_EQ(items.items[0].unitPrice, QStringLiteral("450.00"));
    // Chair: 4 × 450 = 1,800, less 10 % (180) is 1,620, plus 5 % VAT (81) gives 1,701. The
    // currency shown is the invoice's, and the exchange rate changes none of the shown amounts.
    EXPECT_EQ(items.items[0].discount, QStringLiteral("10% (USD 180.00)"));
    EXPECT_EQ(items.items[0].tax, QStringLiteral("5%"));
    EXPECT_EQ(items.items[0].total, QStringLiteral("1,701.00"));
    // Tray: 2 × 35.5 = 71, with a fixed 5 off shown as an amount rather than a rate.
    EXPECT_EQ(items.items[1].discount, QStringLiteral("USD 5.00"));
    ASSERT_EQ(items.charges.size(), 2);
    EXPECT_EQ(items.charges[0].description, QStringLiteral("Freight Jebel Ali"));
    // Freight is 120 plus 5 % VAT = 126, so charge totals include their VAT.
    EXPECT_EQ(items.charges[0].total, QStringLiteral("USD 126.00"));
    EXPECT_EQ(items.charges[1].description, QStringLiteral("Installation"));
    EXPECT_EQ(items.charges[1].total, QStringLiteral("USD 200.00"));
    // The subtotal is the item lines before discount: 1,800 + 71 = 1,871. Discounts are 180 + 5 =
    // 185.
    EXPECT_EQ(items.subtotalText, QStringLiteral("USD 1,871.00"));
    EXPECT_EQ(items.discountText, QStringLiteral("USD 185.00"));
    // The item lines' own VAT by rate, never a 5 % guess: the zero-rated tray
    // carries none, the chair 5 % of its 1,620.00.
    ASSERT_EQ(items.vat.size(), 2);
    EXPECT_EQ(items.vat[0].label, QStringLiteral("VAT (0%)"));
    EXPECT_EQ(items.vat[0].amount, QStringLiteral("USD 0.00"));
    EXPECT_EQ(items.vat[1].label, QStringLiteral("VAT (5%)"));
    EXPECT_EQ(items.vat[1].amount, QStringLiteral("USD 81.00"));
    // 1,871.00 − 185.00 + 81.00 + 126.00 + 200.00, as the service stored it.
    EXPECT_EQ(items.total, QStringLiteral("USD 2,093.00"));

    QStringList titles;
    for (const auto &entry : model.timeline())
        titles << entry.title;
    // A new unpaid invoice's history holds exactly its creation and its issue.
    EXPECT_EQ(titles, (QStringList{"Created", "Issued"}));
    EXPECT_TRUE(toasts().isEmpty()) << toasts().join(u'|').toStdString();
}

TEST_F(InvoiceDetailTest, SideRecordsThatFailLeaveEmptyTabsAndNoMessage)
{
    // An invoice the service does not hold, of a customer it does not know:
    // every side call fails, as the ones the service has no route for yet do.
    const InvoiceRow row = sales::invoiceRowFrom(QJsonObject{{"_id", "no-such-invoice"},
                                                             {"invoiceNumber", "INV-9999"},
                                                             {"customerId", "no-such-customer"},
                                                             {"status", "partial"},
                                                             {"amountPaid", 100},
                                                             {"totals", QJsonObject{{"grandTotal", 1050}}},
                                                             {"balanceDue", 950}});
    InvoiceDetailModel model(m_service);
    openAndWait(model, row);
    EXPECT_TRUE(model.payments().payments.isEmpty());
    // With the payments call failing, the tab's total is 0 even though the row says 100 was paid.
    EXPECT_DOUBLE_EQ(model.payments().totalNet, 0);
    EXPECT_TRUE(model.credits().notes.isEmpty());
    EXPECT_TRUE(model.timeline().isEmpty());
    EXPECT_DOUBLE_EQ(model.availableAdvance(), 0);
    EXPECT_DOUBLE_EQ(model.unusedCredits(), 0);
    EXPECT_FALSE(model.hasDeliveredNote());
    // Compared in order, so both a missing button and a reordered button list fail.
    EXPECT_EQ(kinds(model.actions()),
              (QList<DetailAction>{DetailAction::Print, DetailAction::Send, DetailAction::RecordPayment,
                                   DetailAction::RaiseCreditNote}));
    EXPECT_TRUE(toasts().isEmpty()) << toasts().join(u'|').toStdString();
}

TEST_F(InvoiceDetailTest, OverdueInvoiceRemindsTheCustomerByMail)
{
    const QString customerId = createCustomer(QStringLiteral("Blue Dune Logistics"), QStringLiteral("ap@bluedune.ae"));
    const InvoiceRow row = overdueInvoice(customerId);
    ASSERT_EQ(row.status, QStringLiteral("overdue"));
    InvoiceDetailModel model(m_service);
    // Export is allowed before opening, so the action list is built with it.
    model.setCanExport(true);
    openAndWait(model, row);
    EXPECT_EQ(kinds(model.actions()),
              (QList<DetailAction>{DetailAction::Print, DetailAction::DownloadPdf, DetailAction::Send,
                                   DetailAction::Reminder, DetailAction::RecordPayment, DetailAction::CopyLink}));

    std::optional<bool> done;
    // An empty recipient sends the reminder to the customer's own e-mail address.
    m_actions.remind(row.id, {}, [&](bool ok) { done = ok; });
    ASSERT_TRUE(waitUntil([&] { return done.has_value(); }));
    EXPECT_TRUE(*done);
    EXPECT_EQ(lastToast(), QStringLiteral("Payment reminder sent"));
    // lastMailTo reads the newest mail the live service kept for that address, and its text must
    // name the invoice number.
    const QString mail = m_live.lastMailTo(QStringLiteral("ap@bluedune.ae"));
    EXPECT_TRUE(mail.contains(QStringLiteral("Payment reminder: invoice ") + row.number)) << mail.toStdString();

    done.reset();
    // The recipient is given with spaces around it, and the mail still reaches the trimmed
    // address.
    m_actions.remind(row.id, QStringLiteral(" finance@bluedune.ae "), [&](bool ok) { done = ok; });
    ASSERT_TRUE(waitUntil([&] { return done.has_value(); }));
    EXPECT_TRUE(m_live.lastMailTo(QStringLiteral("finance@bluedune.ae")).contains(row.number));
}

TEST_F(InvoiceDetailTest, ReminderRefusedByTheServiceShowsItsMessage)
{
    const QString customerId = createCustomer(QStringLiteral("Palm Crest"), QStringLiteral("pay@palmcrest.ae"));
    // A draft, which the service refuses to remind.
    const InvoiceRow draft = createInvoice({{"customerId", customerId}, {"status", "draft"}});
    std::optional<bool> done;
    m_actions.remind(draft.id, {}, [&](bool ok) { done = ok; });
    ASSERT_TRUE(waitUntil([&] { return done.has_value(); }));
    EXPECT_FALSE(*done);
    // The toast is the service's own message, and nothing is mailed.
    EXPECT_EQ(lastToast(), QStringLiteral("Only an issued invoice with a balance due can be reminded"));
    EXPECT_TRUE(m_live.lastMailTo(QStringLiteral("pay@palmcrest.ae")).isEmpty());
}

TEST_F(InvoiceDetailTest, PdfIsSavedUnderTheInvoiceNumberOrOpenedInTheBrowser)
{
    const InvoiceRow row = overdueInvoice(createCustomer(QStringLiteral("Desert Rose"), QStringLiteral("a@dr.ae")));
    QByteArray saved;
    QString savedAs;
    QList<QUrl> opened;
    // save records the bytes and file name it receives; open records each address it is asked to
    // open.
    auto save = [&](const QByteArray &bytes, const QString &name) {
        saved = bytes;
        savedAs = name;
    };
    auto open = [&](const QUrl &address) { opened << address; };
    m_actions.downloadPdf(row.id, row.number, save, open);
    ASSERT_TRUE(waitUntil([&] { return !savedAs.isEmpty(); }));
    // A saved PDF is named invoice-<number>.pdf.
    EXPECT_EQ(savedAs, QStringLiteral("invoice-") + row.number + QStringLiteral(".pdf"));
    EXPECT_TRUE(saved.startsWith("%PDF-"));
    EXPECT_EQ(lastToast(), QStringLiteral("Invoice PDF downloaded"));
    EXPECT_TRUE(opened.isEmpty());

    // savedAs is cleared so the second call can be shown not to save.
    savedAs.clear();
    // For an invoice the service does not hold, no file is saved. The download instead opens the
    // service's PDF route, resolved against the live service's base address.
    m_actions.downloadPdf(QStringLiteral("no-such-invoice"), QStringLiteral("INV-9999"), save, open);
    ASSERT_TRUE(waitUntil([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened.first(), m_live.url().resolved(QUrl(QStringLiteral("/api/invoices/no-such-invoice/pdf"))));
    EXPECT_TRUE(savedAs.isEmpty());
}

// The service one machine runs for itself has no address a customer could open.
TEST_F(InvoiceDetailTest, CopyingTheLinkOfAnInvoiceOnOneMachineSaysToAttachThePdf)
{
    const InvoiceRow row = overdueInvoice(createCustomer(QStringLiteral("Desert Rose"), QStringLiteral("a@dr.ae")));
    // The row has a public token, yet nothing is copied; only the toast is given.
    ASSERT_FALSE(row.publicToken.isEmpty());
    QStringList copied;
    m_actions.copyLink(row.id, [&](const QString &url) { copied << url; });
    ASSERT_TRUE(waitUntil([&] { return !toasts().isEmpty(); }));
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("Public links need Tamarel on a server: attach the PDF instead")});
    EXPECT_TRUE(copied.isEmpty());
}

TEST_F(InvoiceDetailTest, CopyingTheLinkTakesTheAddressTheServiceGives)
{
    // A loopback server answers the public-link route with a fixed reply. A ServiceClient pointed
    // at it, with the same auth, stands in for the live service here.
    LoopbackHttpServer peer;
    peer.serve(
        "/api/invoices/inv-1/public-link",
        {200,
         R"({"success": true, "data": {"publicToken": "t1", "url": "https://erp.desertrose.ae/invoice/public/t1"}})",
         true,
         {}});
    core::ServiceClient scripted(m_auth, peer.url(""));
    QObject screen;
    sales::InvoiceActions actions(scripted, &screen);
    QStringList copied;
    actions.copyLink(QStringLiteral("inv-1"), [&](const QString &url) { copied << url; });
    ASSERT_TRUE(waitUntil([&] { return !toasts().isEmpty(); }));
    // The copied url is the one in the reply, unchanged.
    EXPECT_EQ(copied, QStringList{QStringLiteral("https://erp.desertrose.ae/invoice/public/t1")});
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("Invoice link copied to clipboard")});
}

TEST_F(InvoiceDetailTest, PanelClosesOnAClickBesideItAndKeepsItsTabWhenTheRegisterReloads)
{
    const InvoiceRow row = overdueInvoice(createCustomer(QStringLiteral("Oasis Foods"), QStringLiteral("a@oasis.ae")));
    auto owned = showRegister();
    sales::InvoiceRegisterScreen &screen = *owned;
    auto *panel = screen.findChild<sales::InvoiceDetailPanel *>();
    ASSERT_NE(panel, nullptr);

    // The panel is visible as soon as openInvoice returns, with no wait.
    screen.openInvoice(row.id);
    ASSERT_TRUE(panel->isVisible());
    QPushButton *history = panelButton(panel, QStringLiteral("History"));
    ASSERT_NE(history, nullptr);
    QTest::mouseClick(history, Qt::LeftButton);
    EXPECT_TRUE(panel->isVisible()) << "a click inside the panel keeps it open";
    EXPECT_EQ(panel->tab(), sales::DetailTab::History);

    // The reload replaces the rows while the panel stays open, and the chosen tab must survive it.
    screen.reload();
    ASSERT_TRUE(waitUntil([&] { return !screen.loading(); }));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->tab(), sales::DetailTab::History);

    auto *table = screen.findChild<QTableView *>();
    // A click low in the table's viewport, beside the panel, closes it.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, QPoint(20, table->viewport()->height() - 5));
    EXPECT_FALSE(panel->isVisible());

    screen.openInvoice(row.id);
    // The tab is reset on every opening.
    EXPECT_EQ(panel->tab(), sales::DetailTab::Overview) << "another opening starts on the Overview";
}

TEST_F(InvoiceDetailTest, TheOpenPanelIsDrawnOverTheRegisterAndItsPagerEvenAfterAReload)
{
    const InvoiceRow row = overdueInvoice(createCustomer(QStringLiteral("Oasis Foods"), QStringLiteral("a@oasis.ae")));
    auto screen = showRegister();
    // Only this invoice exists in the fresh organization, so the register has one page.
    EXPECT_EQ(screen->model().pageSummary(), QStringLiteral("Showing 1–1 of 1 invoice"));
    auto *panel = screen->findChild<sales::InvoiceDetailPanel *>();
    screen->openInvoice(row.id);
    // The reload draws the pager afresh while the panel is open.
    screen->reload();
    ASSERT_TRUE(waitUntil([&] { return !screen->loading(); }));
    ASSERT_TRUE(panel->isVisible());

    auto *pager = screen->findChild<kit::Pager *>();
    ASSERT_NE(pager, nullptr);
    ASSERT_TRUE(pager->isVisible());
    // The pager's area in the screen's coordinates, to intersect with the panel's geometry.
    const QRect pagerArea(pager->mapTo(screen.get(), QPoint(0, 0)), pager->size());
    const QRect covered = pagerArea.intersected(panel->geometry());
    ASSERT_FALSE(covered.isEmpty()) << "the pager runs under the panel";
    // Three points inside the overlap must hit the panel or a widget within it. A hit on the pager
    // means the reload raised it over the panel.
    for (const QPoint point :
         {covered.center(), covered.topLeft() + QPoint(2, 2), covered.bottomRight() - QPoint(2, 2)}) {
        QWidget *hit = screen->childAt(point);
        EXPECT_TRUE(hit == panel || panel->isAncestorOf(hit)) << "the pager shows through the panel";
    }
}

TEST_F(InvoiceDetailTest, AtEightHundredBySixHundredNumbersAndCustomersKeepTheirRoom)
{
    const QString longName = QStringLiteral("Al Noor General Trading and Contracting LLC");
    const InvoiceRow row = overdueInvoice(createCustomer(longName, QStringLiteral("a@alnoor.ae")));
    auto screen = showRegister();
    // The register's share of an 800 × 600 window beside the sidebar.
    screen->resize(560, 520);
    // qWait(0) lets pending resize and layout events run before widths are read.
    QTest::qWait(0);
    auto *table = screen->findChild<sales::InvoiceTable *>();
    ASSERT_NE(table, nullptr);
    const QFontMetrics metrics(table->font());
    // The number column is at least as wide as the invoice number drawn in the table's font.
    EXPECT_GE(table->columnWidth(sales::InvoiceTableModel::Number), metrics.horizontalAdvance(row.number))
        << "the invoice number is whole";
    EXPECT_GE(table->columnWidth(sales::InvoiceTableModel::Customer), 160) << "the customer is not one letter";
    // A scroll range above 0 means the columns together exceed the viewport, so width is kept by
    // scrolling rather than squeezing.
    EXPECT_GT(table->horizontalScrollBar()->maximum(), 0) << "the table scrolls sideways instead";
}

TEST_F(InvoiceDetailTest, IssuingADraftFromThePanelClosesItAndReloadsTheRegister)
{
    const InvoiceRow draft = createInvoice(
        {{"customerId", createCustomer(QStringLiteral("Marina Bay Cafe"), QStringLiteral("a@marina.ae"))},
         {"status", "draft"},
         {"lineItems",
          QJsonArray{
              QJsonObject{{"desc", "Espresso machine service"}, {"qty", "1"}, {"unitPrice", "400"}, {"taxRate", 5}}}}});
    auto screen = showRegister();
    auto *panel = screen->findChild<sales::InvoiceDetailPanel *>();
    screen->openInvoice(draft.id);
    QPushButton *issue = panelButton(panel, QStringLiteral("✓ Issue Invoice"));
    ASSERT_NE(issue, nullptr);
    QTest::mouseClick(issue, Qt::LeftButton);
    // Right after the click, the button reads "Issuing…" while the request is out.
    EXPECT_NE(panelButton(panel, QStringLiteral("Issuing…")), nullptr);
    // On success the panel closes and the register reloads; the wait covers both.
    ASSERT_TRUE(waitUntil([&] { return !panel->isVisible() && !screen->loading(); }));
    EXPECT_EQ(lastToast(), QStringLiteral("Invoice issued"));
    ASSERT_NE(screen->model().row(draft.id), nullptr);
    // The reloaded row shows the status the service gave the issued invoice.
    EXPECT_EQ(screen->model().row(draft.id)->status, QStringLiteral("unpaid"));
}

TEST_F(InvoiceDetailTest, SentInvoiceShowsHowItsEmailFaredInTheOverviewAndHistory)
{
    const InvoiceRow row = overdueInvoice(createCustomer(QStringLiteral("Reef Marine"), QStringLiteral("ap@reef.ae")));
    InvoiceDetailModel model(m_service);
    openAndWait(model, row);
    // Before any send, the invoice has no mail.
    EXPECT_TRUE(model.lastMail().id.isEmpty());

    std::optional<bool> done;
    m_actions.send(row.id, {}, [&](bool ok) { done = ok; });
    ASSERT_TRUE(waitUntil([&] { return done.has_value(); }));
    EXPECT_TRUE(*done);
    // The mail folder takes it at once, so the service says it went.
    EXPECT_EQ(lastToast(), QStringLiteral("Invoice sent successfully"));

    // Reopening reloads the history, which now holds the send entry with its mail id and status.
    openAndWait(model, row);
    const sales::InvoiceMail mail = model.lastMail();
    EXPECT_FALSE(mail.id.isEmpty());
    EXPECT_EQ(mail.status, QStringLiteral("Sent"));
    EXPECT_FALSE(kinds(model.actions()).contains(DetailAction::RetryMail));
    const QList<sales::TimelineEntry> timeline = model.timeline();
    const auto sent = std::find_if(timeline.begin(), timeline.end(), [](const sales::TimelineEntry &entry) {
        return entry.title == QStringLiteral("Sent to ap@reef.ae");
    });
    ASSERT_NE(sent, timeline.end());
    // A sent mail's history detail ends with its status and carries no retry id.
    EXPECT_TRUE(sent->detail.endsWith(QStringLiteral(" · Sent"))) << sent->detail.toStdString();
    EXPECT_TRUE(sent->failedMailId.isEmpty());

    // Only a failed e-mail goes again; the service says so in its own words.
    clearToasts();
    done.reset();
    // Retrying a mail that did not fail is refused, and the toast is the service's message.
    m_actions.retryMail(row.id, mail.id, [&](bool ok) { done = ok; });
    ASSERT_TRUE(waitUntil([&] { return done.has_value(); }));
    EXPECT_FALSE(*done);
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("There is no failed e-mail of this invoice to send again")});
}

TEST_F(InvoiceDetailTest, FailedEmailShowsItsReasonAndRetrySendingInTheOverview)
{
    // Side records fail for an invoice the service does not hold, so the
    // record's own fields tell the e-mail's fate.
    const InvoiceRow row = sales::invoiceRowFrom(QJsonObject{{"_id", "no-such-invoice"},
                                                             {"invoiceNumber", "INV-0042"},
                                                             {"status", "unpaid"},
                                                             {"totals", QJsonObject{{"grandTotal", 525}}},
                                                             {"mailId", "m9"},
                                                             {"mailStatus", "Failed: mailbox unavailable"},
                                                             {"mailError", "mailbox unavailable"}});
    InvoiceDetailModel model(m_service);
    openAndWait(model, row);
    // The panel is built on the already opened model and shown at the width the register gives it.
    sales::InvoiceDetailPanel panel(model);
    panel.resize(560, 800);
    panel.show();
    bool reason = false;
    // The reason must be the text of a visible label.
    for (QLabel *label : panel.findChildren<QLabel *>())
        reason |= label->isVisible() && label->text() == QStringLiteral("Failed: mailbox unavailable");
    EXPECT_TRUE(reason);
    QSignalSpy asked(&panel, &sales::InvoiceDetailPanel::actionRequested);
    QPushButton *retry = panelButton(&panel, QStringLiteral("Retry sending"));
    ASSERT_NE(retry, nullptr);
    // The retry button only asks: it emits actionRequested with RetryMail and does not call the
    // service itself.
    QTest::mouseClick(retry, Qt::LeftButton);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().first().value<DetailAction>(), DetailAction::RetryMail);

    // setBusy marks the retry as running, and the panel redraws the button as "Sending…".
    model.setBusy(DetailAction::RetryMail);
    EXPECT_NE(panelButton(&panel, QStringLiteral("Sending…")), nullptr);
}

// Answers a service with a mail folder never gives: no way to send mail at all,
// a mail left waiting in the outbox, and a failed e-mail queued again.
TEST_F(InvoiceDetailTest, MailAnswersTheLiveServiceCannotGiveOnDemand)
{
    LoopbackHttpServer peer;
    // Three scripted routes: a 422 refusal, a send that is only queued, and a retry of mail m9.
    peer.serve("/api/invoices/inv-1/send",
               {422, R"({"success": false, "message": "E-mail is not set up for this organization"})", true, {}});
    peer.serve("/api/invoices/inv-2/send",
               {200,
                R"({"success": true, "message": "Invoice queued for sending", "data": {"mailStatus": "Queued"}})",
                true,
                {}});
    peer.serve(
        "/api/invoices/inv-1/mail/m9/retry",
        {200, R"({"success": true, "message": "E-mail queued again", "data": {"mailStatus": "Queued"}})", true, {}});
    core::ServiceClient scripted(m_auth, peer.url(""));
    QObject screen;
    sales::InvoiceActions actions(scripted, &screen);

    std::optional<bool> done;
    actions.send(QStringLiteral("inv-1"), {}, [&](bool ok) { done = ok; });
    ASSERT_TRUE(waitUntil([&] { return done.has_value(); }));
    EXPECT_FALSE(*done);
    // A refused send reports false and shows the service's message.
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("E-mail is not set up for this organization")});

    // Waiting in the outbox is not told as sent.
    clearToasts();
    done.reset();
    actions.send(QStringLiteral("inv-2"), {}, [&](bool ok) { done = ok; });
    ASSERT_TRUE(waitUntil([&] { return done.has_value(); }));
    EXPECT_TRUE(*done);
    // A queued send still reports true, but the toast carries the queued wording, not a claim that
    // it was sent.
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("Invoice queued for sending")});

    clearToasts();
    done.reset();
    actions.retryMail(QStringLiteral("inv-1"), QStringLiteral("m9"), [&](bool ok) { done = ok; });
    ASSERT_TRUE(waitUntil([&] { return done.has_value(); }));
    EXPECT_TRUE(*done);
    // The retry's toast is the same queued wording as a send, not the retry reply's own message.
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("Invoice queued for sending")});
}

TEST_F(InvoiceDetailTest, FailedEmailInTheHistoryIsSentAgainFromItsOwnEntry)
{
    // An older e-mail failed, the newer one went: only the failed one offers a retry.
    LoopbackHttpServer peer;
    // Only the history route is scripted for inv-1.
    peer.serve("/api/invoices/inv-1/history", {200,
                                               R"({"success": true, "data": [
                   {"action": "Sent to ap@reef.ae", "timestamp": "2025-03-06T09:00:00Z", "user": "amira",
                    "note": "Failed: mailbox unavailable", "mailId": "m1",
                    "mailStatus": "Failed: mailbox unavailable", "mailError": "mailbox unavailable"},
                   {"action": "Sent to finance@reef.ae", "timestamp": "2025-03-07T09:00:00Z", "user": "amira",
                    "note": "Sent", "mailId": "m2", "mailStatus": "Sent", "mailError": ""}]})",
                                               true,
                                               {}});
    core::ServiceClient scripted(m_auth, peer.url(""));
    InvoiceDetailModel model(scripted);
    openAndWait(model, sales::invoiceRowFrom(QJsonObject{{"_id", "inv-1"}, {"status", "unpaid"}}));
    // lastMail is the newest e-mail (m2, sent), so the overview offers no retry.
    EXPECT_EQ(model.lastMail().status, QStringLiteral("Sent"));
    EXPECT_FALSE(kinds(model.actions()).contains(DetailAction::RetryMail));

    sales::InvoiceDetailPanel panel(model);
    panel.resize(560, 800);
    panel.show();
    panel.showTab(sales::DetailTab::History);
    QList<QPushButton *> retries;
    for (QPushButton *button : panel.findChildren<QPushButton *>()) {
        if (button->accessibleName() == QStringLiteral("Retry sending"))
            retries << button;
    }
    // Each history entry gets its own retry button only when its mail failed, so there is exactly
    // one, for m1.
    ASSERT_EQ(retries.size(), 1);
    QSignalSpy asked(&panel, &sales::InvoiceDetailPanel::retryMailRequested);
    QTest::mouseClick(retries.first(), Qt::LeftButton);
    ASSERT_EQ(asked.size(), 1);
    // The signal carries that entry's mail id, so the retry targets m1 and not the newest mail.
    EXPECT_EQ(asked.first().first().toString(), QStringLiteral("m1"));
}

} // namespace
